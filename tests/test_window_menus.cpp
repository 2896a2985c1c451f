#include "windowfixture.h"
