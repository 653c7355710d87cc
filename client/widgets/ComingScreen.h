#pragma once
// The stand-in for a screen or settings page that is still being built: it names the
// screen and says that it is coming, so that every button of the shell leads somewhere.

#include <QWidget>

namespace client {

class ComingScreen : public QWidget {
    Q_OBJECT
public:
    // objectName is what tests and style sheets find the page by.
    ComingScreen(const QString& title, const QString& objectName, QWidget* parent = nullptr);
};

}  // namespace client
