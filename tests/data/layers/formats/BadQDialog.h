// A formats header that includes a Widgets dialog.
#include <QDialog>
