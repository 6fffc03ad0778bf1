// Walks the actions of a menu bar or menu and translates their captions in place.
#include "shell/TranslateMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/QtBridge.h"
#include "support/Language.h"

namespace {
void TranslateActions(const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    action->setText(ToQString(Translate(FromQString(action->text()))));
    if (QMenu* sub = action->menu()) TranslateActions(sub->actions());
  }
}
}  // namespace

void TranslateMenu(QMenuBar* menu) {
  if (menu) TranslateActions(menu->actions());
}
