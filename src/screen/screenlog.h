#pragma once

#include <QLoggingCategory>

// Why a screen backend was chosen or gave up; off unless
// QT_LOGGING_RULES="pigmora.screen.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcScreen)
