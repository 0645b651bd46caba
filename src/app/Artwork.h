#pragma once
#include <QPixmap>

// The main window's artwork, drawn by the program itself.
namespace Artwork {

// The header strip across the top of the main window.
QPixmap HeaderStrip(int width, int height);

// The 32 by 32 image of a side-bar item: image 0 plain, image 1 for the selected item.
QPixmap SideBarImage(int index);

}  // namespace Artwork
