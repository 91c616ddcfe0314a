#pragma once
// The main window's shared image list: the icons of its actions, of the event programme
// tree and of the tip panel. Each comes from the desktop's icon theme where one fits, with
// a picture of our own drawn when the theme has none (or there is no theme at all).
#include <QIcon>

// Indexes 0 .. EditorImageCount - 1; an empty icon for any other.
inline constexpr int EditorImageCount = 19;
QIcon EditorImage(int index);
// Our own picture of an index at a size in pixels, what the icon falls back to.
QPixmap DrawnEditorImage(int index, int size);
