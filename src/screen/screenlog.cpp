/*
 * Defines the logging category, with debug messages off by default.
 */
#include "screen/screenlog.h"

Q_LOGGING_CATEGORY(lcScreen, "pigmora.screen", QtInfoMsg)
