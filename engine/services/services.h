#pragma once
// The engine's services: log, random numbers, settings store, publisher SDK and trace.
#include "engine/services/log.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/random.h"
#include "engine/services/settings_store.h"
#include "engine/services/trace.h"
