// engine/ holds the canvas widget, so it may include Widgets.
#include <QWidget>

#include "formats/Palette.h"
