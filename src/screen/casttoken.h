#pragma once

#include <QString>

// The token that lets a later screen cast start without asking the user again. It is kept
// in a file of its own under the user's state folder ($XDG_STATE_HOME/pigmora), readable by
// the user alone, so that the settings keep exactly their keys.
QString loadCastToken();
// An empty token forgets the stored one.
void storeCastToken(const QString &token);
