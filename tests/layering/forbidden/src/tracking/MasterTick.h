// Tracking that draws a widget and reads X itself.
#include <QLabel>
#include <xcb/xcb.h>
