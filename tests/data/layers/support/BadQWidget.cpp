// A support file that includes a Widgets class header.
#include <QWidget>
#include <string>
