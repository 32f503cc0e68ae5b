#pragma once

// Shows a TImage as an image control shows its picture: the widget is the image's control size,
// the picture is drawn from its top-left corner, and wherever the picture does not reach, the
// background behind the widget shows. The widget owns the image.

#include "korvena/draw/Image.h"

#include <QWidget>

class QPaintEvent;

namespace korvena {

class ImageView : public QWidget {
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);

    TImage &Image() { return image_; }
    const TImage &Image() const { return image_; }

    // Takes on the image's control size, which drawing a script may have changed, and shows the
    // picture as it now is. A size beyond what a widget can have is cut to the largest one.
    void FollowImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TImage image_;
};

} // namespace korvena
