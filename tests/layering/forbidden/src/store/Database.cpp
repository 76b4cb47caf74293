// A store that reaches up into tracking and the UI.
#include "tracking/MasterTick.h"
#include "ui/Translations.h"

#include <sqlite3.h>
