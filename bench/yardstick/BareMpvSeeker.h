#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <mpv/client.h>

#include <clocale>
#include <optional>

// The yardstick of the program's exact seeks: a plain libmpv handle, set up only as far as the
// comparison needs (no picture or sound output, paused, kept at its end, processor decoding),
// that seeks with "seek <t> absolute+exact" and waits on its own event queue for the playback to
// restart, as the library's own clients do.
class BareMpvSeeker
{
public:
    explicit BareMpvSeeker(const QString& path)
    {
        std::setlocale(LC_NUMERIC, "C");
        mHandle = mpv_create();
        if (!mHandle)
            return;
        for (const auto& [name, value] :
             {std::pair{"config", "no"}, std::pair{"vo", "null"}, std::pair{"ao", "null"},
              std::pair{"pause", "yes"}, std::pair{"keep-open", "always"}, std::pair{"hwdec", "no"},
              std::pair{"terminal", "no"}})
            mpv_set_option_string(mHandle, name, value);
        if (mpv_initialize(mHandle) < 0)
            return;
        const QByteArray file = path.toUtf8();
        const char* load[] = {"loadfile", file.constData(), nullptr};
        mOk = mpv_command(mHandle, load) >= 0 && waitFor(MPV_EVENT_PLAYBACK_RESTART);
    }
    ~BareMpvSeeker()
    {
        if (mHandle)
            mpv_terminate_destroy(mHandle);
    }
    BareMpvSeeker(const BareMpvSeeker&) = delete;
    BareMpvSeeker& operator=(const BareMpvSeeker&) = delete;

    bool ok() const { return mOk; }

    // Seeks and waits until the frame is shown; false when it did not come in time.
    bool seek(double seconds)
    {
        const QByteArray text = QByteArray::number(seconds, 'f', 6);
        const char* seek[] = {"seek", text.constData(), "absolute+exact", nullptr};
        return mpv_command(mHandle, seek) >= 0 && waitFor(MPV_EVENT_PLAYBACK_RESTART);
    }

    // One frame back, as the library's own frame-back-step does it, and waits until it is shown.
    bool stepBack()
    {
        const char* back[] = {"frame-back-step", nullptr};
        return mpv_command(mHandle, back) >= 0 && waitFor(MPV_EVENT_PLAYBACK_RESTART);
    }

    std::optional<double> position() const
    {
        double value = 0;
        if (mpv_get_property(mHandle, "time-pos", MPV_FORMAT_DOUBLE, &value) < 0)
            return std::nullopt;
        return value;
    }

private:
    bool waitFor(int eventId)
    {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            const mpv_event* event = mpv_wait_event(mHandle, double(deadline.remainingTime()) / 1000.0);
            if (event->event_id == eventId)
                return true;
            if (event->event_id == MPV_EVENT_SHUTDOWN)
                return false;
        }
        return false;
    }

    mpv_handle* mHandle = nullptr;
    bool mOk = false;
};
