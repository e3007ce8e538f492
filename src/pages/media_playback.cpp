/*
 * Finds the media module's factory once and hands each new player over as a unique_ptr.
 */
#include "pages/media_playback.h"

#include "platform/program_module.h"

namespace aurvane {

Result<std::unique_ptr<MediaPlayback>> createMediaPlayback(QObject *owner, MediaPlayback::Events events)
{
    using Made = Result<std::unique_ptr<MediaPlayback>>;
    // Being static, this keeps a failure too: later calls return the same message without another
    // try.
    static const Result<ModuleFunction> create =
        moduleFunction({"libaurvane_media.so", AURVANE_MEDIA_MODULE_PATH}, kCreateMediaPlayback);
    if (!create)
        return Made::failure(create.message());
    return std::unique_ptr<MediaPlayback>(create.value().as<CreateMediaPlayback>()(owner, std::move(events)));
}

} // namespace aurvane
