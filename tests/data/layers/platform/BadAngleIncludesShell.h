// An include in angle brackets that reaches up into shell/: the include path holds the tree.
#pragma once

#include <QString>
#include <shell/MainWindow.h>
#include <string>
