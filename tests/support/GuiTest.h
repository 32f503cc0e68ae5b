#pragma once

// Base fixture for tests that need fonts: a QGuiApplication lives while the suite runs. It is
// made only when none exists and ended with the suite, so suites that make their own still can.

#include <QGuiApplication>
#include <gtest/gtest.h>

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance())
            app_ = new QGuiApplication(argc_, argv_);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }

private:
    inline static char name_[] = "korvena-test";
    inline static char *argv_[] = {name_, nullptr};
    inline static int argc_ = 1;
    inline static QGuiApplication *app_ = nullptr;
};
