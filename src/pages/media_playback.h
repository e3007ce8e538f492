#pragma once

#include "platform/result.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

namespace aurvane {

// Playing one audio file. The media framework behind it (Qt Multimedia, GStreamer, the sound server)
// lives in the media module, libaurvane_media.so, loaded with the first player.
class MediaPlayback
{
public:
    enum class State { Stopped, Playing, Paused };
    // What the player reports; called on the thread that made it.
    struct Events {
        std::function<void(qint64 ms)> durationChanged;
        std::function<void(qint64 ms)> positionChanged;
        std::function<void()> stateChanged;
        std::function<void()> failed; // errorText() says why
    };

    virtual ~MediaPlayback() = default;

    // Opens the file (an empty path: none), stopped.
    virtual void open(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void setVolume(float volume) = 0; // 0 … 1

    virtual State state() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual QString errorText() const = 0;
};

// The module's factory: the player's Qt objects become children of `owner`.
using CreateMediaPlayback = MediaPlayback *(*)(QObject *owner, MediaPlayback::Events events);
inline constexpr char kCreateMediaPlayback[] = "aurvaneCreateMediaPlayback";

// A player from the media module, loading it the first time; why not where the module cannot be loaded.
Result<std::unique_ptr<MediaPlayback>> createMediaPlayback(QObject *owner, MediaPlayback::Events events);

} // namespace aurvane
