#pragma once

// Finds the message boxes a command shows, notes what they say, and closes them, so a command
// that shows one returns instead of waiting for a click.

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

using namespace korvena;

class MessageBoxWatcher {
public:
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon;
        QWidget *parent;
    };

    MessageBoxWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (box && box->isVisible()) {
                    seen.push_back(
                        {box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
                    box->done(QMessageBox::Ok);
                }
            }
        });
        timer_.start(0);
    }

    std::vector<Seen> seen;

private:
    QTimer timer_;
};
