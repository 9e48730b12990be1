#include "ScriptedDialogResponder.h"

DialogAnswer ScriptedDialogResponder::respond(const DialogRequest& request)
{
    mRequests.append(request);
    mHistory.append(request);
    if (mHandler)
        return mHandler(request);
    if (mAnswers.empty()) {
        ++mUnexpected;
        return DialogAnswer::closed();
    }
    // Member by member: copying the whole answer makes g++ 12 warn that the optional path may be
    // read uninitialised, a false alarm.
    DialogAnswer answer;
    answer.button = mAnswers.front().button;
    answer.file = mAnswers.front().file;
    mAnswers.pop_front();
    return answer;
}

void ScriptedDialogResponder::clear()
{
    mRequests.clear();
    mAnswers.clear();
    mHandler = nullptr;
    mUnexpected = 0;
}
