#pragma once

#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"

#include <QStringList>
#include <gtest/gtest.h>

// Each test gets its own application object (destroyed with what it owns) and a scripted person
// answering the dialogs.
class UiTest : public ::testing::Test
{
protected:
    TApplication app;
    ui::testing::ScriptedDialogs dialogs;

    // Replaces the exception route with one that records the messages.
    QStringList& RecordExceptions()
    {
        app.OnException = [this](const std::exception& e) { caught.append(ExceptionMessage(e)); };
        return caught;
    }
    QStringList caught;
};
