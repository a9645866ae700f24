// Lower folder that reaches up: the layering check must refuse it.
#pragma once
#include "high/high.h"
