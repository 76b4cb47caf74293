// Sync that takes an adapter instead of its port, and stores through SQLite itself.
#include "platform/x11/XcbDesktop.h"
#include "store/Database.h"

#include <sqlite3.h>
