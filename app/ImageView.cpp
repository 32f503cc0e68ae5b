#include "app/ImageView.h"

#include "korvena/draw/qt/PictureImage.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace korvena {

ImageView::ImageView(QWidget *parent) : QWidget(parent) {
    resize(image_.Width(), image_.Height());
}

void ImageView::FollowImage() {
    resize(std::min(image_.Width(), QWIDGETSIZE_MAX), std::min(image_.Height(), QWIDGETSIZE_MAX));
    update();
}

void ImageView::paintEvent(QPaintEvent *event) {
    const QImage picture = ImageOf(image_.Picture());
    // Only what is exposed: a picture may be far larger than the screen.
    const QRect exposed = event->rect() & picture.rect();
    if (exposed.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(exposed.topLeft(), picture, exposed);
}

} // namespace korvena
