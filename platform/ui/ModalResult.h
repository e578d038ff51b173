#pragma once

// Modal results: what a modal showing or a message box ends with.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// What happens to a form whose close request was granted.
enum TCloseAction
{
    caNone,
    caHide,
    caFree,
    caMinimize
};

// Kind of a message box: decides its icon and default title.
enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation
};

// Button sets of a message box.
enum TMsgDlgButtons
{
    mbOK,
    mbOKCancel,
    mbYesNo,
    mbYesNoCancel
};
