// Higher folder: may include the lower one.
#pragma once
#include "low/low.h"
