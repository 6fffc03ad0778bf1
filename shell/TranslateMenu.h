// The translation of a menu tree: every caption but a separator's passes through Translate,
// then the captions of its sub-menus, depth first.
#pragma once

class QMenuBar;

void TranslateMenu(QMenuBar* menu);
