#pragma once

#include "core/DialogResponder.h"

#include <QList>

#include <deque>
#include <functional>

// A responder for tests: it shows nothing, records every request and answers from a queue of
// scripted answers (or from a handler, when one is set). A request met with an empty queue is
// answered as a closed dialog and counted, so a test can tell that an unexpected question came.
class ScriptedDialogResponder : public DialogResponder
{
public:
    using Handler = std::function<DialogAnswer(const DialogRequest&)>;

    DialogAnswer respond(const DialogRequest& request) override;

    void enqueue(const DialogAnswer& answer) { mAnswers.push_back(answer); }
    void press(DialogAnswer::Button button) { enqueue(DialogAnswer::pressed(button)); }
    void choose(const QString& path) { enqueue(DialogAnswer::chose(path)); }
    void cancelFile() { enqueue(DialogAnswer::closed()); }
    // Answers every request through handler (the queue is then not used); null removes it.
    void setHandler(Handler handler) { mHandler = std::move(handler); }

    const QList<DialogRequest>& requests() const { return mRequests; }
    // Every request since the responder was made, whatever clear() forgot.
    const QList<DialogRequest>& history() const { return mHistory; }
    qsizetype count() const { return mRequests.size(); }
    // The most recent request; a default one when there was none.
    DialogRequest last() const { return mRequests.isEmpty() ? DialogRequest() : mRequests.last(); }
    qsizetype pendingAnswers() const { return static_cast<qsizetype>(mAnswers.size()); }
    qsizetype unexpectedRequests() const { return mUnexpected; }
    void clear();

private:
    QList<DialogRequest> mRequests;
    QList<DialogRequest> mHistory;
    std::deque<DialogAnswer> mAnswers;
    Handler mHandler;
    qsizetype mUnexpected = 0;
};
