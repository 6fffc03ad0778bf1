// A support file that names the Widgets module's folder.
#include <QtWidgets/QLabel>
