/*
 * Answers dialog requests without a user: a handler decides if one is set, else the next queued
 * answer is used up, else the request counts as unexpected and is answered as closed.
 */
#include "core/ScriptedDialogResponder.h"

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
    DialogAnswer answer = mAnswers.front();
    mAnswers.pop_front();
    return answer;
}

void ScriptedDialogResponder::clear()
{
    // The history is kept, so it still holds requests made before this call.
    mRequests.clear();
    mAnswers.clear();
    mHandler = nullptr;
    mUnexpected = 0;
}
