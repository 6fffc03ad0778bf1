// A support header that includes the Widgets application.
#include <QApplication>
