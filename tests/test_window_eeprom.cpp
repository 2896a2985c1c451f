#include "qtprint.h"
#include "windowfixture.h"
