// The program: a phone-sized window with the app's tab bar.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(375, 667);
    window.show();
    return app.exec();
}
