// An end-to-end test on a desktop of its own: the test's X server at the
// size given, with openbox on it (keeping a panel's strip at the bottom
// when asked), started before the program. The program goes before the
// manager, and the manager before its server.
#pragma once

#include "tests/e2e/E2eDriver.h"
#include "tests/e2e/WindowManager.h"

#include <memory>

namespace e2e {

class E2eDesktopTest : public E2eTest {
protected:
    E2eDesktopTest(int width, int height, int panel_height)
        : m_width(width), m_height(height), m_panel_height(panel_height)
    {
    }

    void SetUp() override
    {
        E2eTest::SetUp();
        if (HasFatalFailure())
            return;
        m_display = std::make_unique<XDisplay>(m_width, m_height);
        ASSERT_TRUE(m_display->Ok()) << m_display->Error();
        m_manager = std::make_unique<WindowManager>(m_display->Name(), m_panel_height);
        ASSERT_TRUE(m_manager->Ok()) << m_manager->Error();
    }

    void TearDown() override
    {
        StopProgram(10);
        m_manager.reset();
        E2eTest::TearDown();
    }

    std::unique_ptr<WindowManager> m_manager;

private:
    int m_width, m_height, m_panel_height;
};

} // namespace e2e
