// Drop-down lists that open as a scrolling list of their visible-row count. The style's pop-up
// for a list without typing shows every row at once, like a menu, and ignores that count.
#pragma once

#include <QComboBox>

inline void OpenAsScrollingList(QComboBox& box) { box.setStyleSheet("QComboBox { combobox-popup: 0; }"); }
