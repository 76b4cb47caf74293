// The UI's handlers that open a window themselves.
#include "ui/widgets/MainWindow.h"
