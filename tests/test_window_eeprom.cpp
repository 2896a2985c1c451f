#include "qtprint.h"
#include "linkfixture.h"
