// The interest engines of the calculator: one include for the callers.
#pragma once

#include "engines/ColumnSettings.h"
#include "engines/ContractualInterest.h"
#include "engines/ContractualInterestRevalued.h"
#include "engines/DefaultInterest.h"
#include "engines/DefaultInterestRevalued.h"
#include "engines/InputChecks.h"
#include "engines/RateTables.h"
#include "engines/Rows.h"
#include "engines/Summary.h"
#include "engines/Timeline.h"
#include "engines/Types.h"
