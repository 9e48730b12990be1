/*
 * Defines the libmpv and FFmpeg functions the program calls under their real names, so that
 * callers compile and link as usual while no library is needed at start. Each definition hands its
 * arguments to Forward::call, which takes the real function's address from a cache of its own or
 * asks MediaLibraries::symbol for it. That in turn opens the library on the first request and
 * keeps its handle in a shared table. Once an address is cached, a call costs one atomic load and
 * an indirect call. A library that fails to open is not tried again, and its functions then answer
 * with a failure value.
 */
#include "platform/MediaLibraries.h"

#include "core/Logger.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
}
#include <mpv/client.h>
#include <mpv/render.h>

#include <array>
#include <atomic>
#include <mutex>
#include <type_traits>

// Two steps are needed because # takes its argument unexpanded: the outer macro first turns
// LIBAVUTIL_VERSION_MAJOR into its number, and the inner one quotes that number. With one step the
// file name would end in the macro's name.
#define VERBEXA_STRINGIFY_(x) #x
#define VERBEXA_STRINGIFY(x) VERBEXA_STRINGIFY_(x)

// libmpv's file name carries its client API's major version.
static_assert((MPV_CLIENT_API_VERSION >> 16) == 2, "libmpv.so.2 is the library of client API 2");

namespace {

struct LoadedLibrary
{
    // Without a slash in it, dlopen looks the name up along the loader's usual search path.
    const char* fileName;
    // Lets one thread open the library while others that need it at the same moment wait for the
    // result.
    std::once_flag loading;
    // Null before the first use and also after a failed load. It is never closed, as the cached
    // function addresses point into the library.
    std::atomic<void*> handle{nullptr};
};

// By the major version the program was built against, as the linker would have named them.
std::array<LoadedLibrary, 4>& libraries()
{
    // The order must match the Library enum, whose values are used as indexes: AvCodec is 2 and so
    // finds the third entry. Being local to the function, the table is built on first use, even
    // when that comes from another file's static initialisation. Its flags and atomics cannot be
    // copied, hence the reference returned.
    static std::array<LoadedLibrary, 4> all{{
        {"libmpv.so.2", {}, {}},
        {"libavformat.so." VERBEXA_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), {}, {}},
        {"libavcodec.so." VERBEXA_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), {}, {}},
        {"libavutil.so." VERBEXA_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), {}, {}},
    }};
    return all;
}

// What a call answers when its library could not be loaded: the libraries' own "failed" (a null
// pointer, a negative error code), so that the callers take their usual failure paths.
template <typename R> R unavailable()
{
    // The type alone picks the answer: mpv_create gives a null pointer, av_read_frame gives -1,
    // and mpv_render_context_update, being unsigned, gives 0, which means no update flags. A
    // double counts as signed here and gives -1.0.
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else if constexpr (std::is_signed_v<R>)
        return R(-1);
    else
        return R{};
}

// Left without a body, so that anything but a plain function pointer type fails to compile.
template <typename Function> struct Forward;

// Takes the pointer type apart into result and parameters, so one body serves every signature.
template <typename R, typename... Args> struct Forward<R (*)(Args...)>
{
    static R call(MediaLibraries::Library library, const char* name, std::atomic<void*>& cache, Args... args)
    {
        // Two threads may both find the cache empty and both look the name up; they store the same
        // address, so no lock is needed.
        void* entry = cache.load(std::memory_order_acquire);
        if (!entry) {
            entry = MediaLibraries::symbol(library, name);
            // A failure is not cached, so the next call asks symbol() again. That stays cheap for
            // a library that failed to load, as the load itself is not repeated.
            if (!entry)
                return unavailable<R>();
            cache.store(entry, std::memory_order_release);
        }
        // The cast is unchecked: it relies on the loaded library having the signature its header
        // declares, which is why the file names carry the major version.
        return reinterpret_cast<R (*)(Args...)>(entry)(args...);
    }
};

} // namespace

void* MediaLibraries::symbol(Library library, const char* name)
{
    LoadedLibrary& loaded = libraries()[static_cast<std::size_t>(library)];
    // A failed dlopen throws nothing, so the flag counts as done and the failure lasts for the
    // life of the process. Nothing inside, logging included, may ask for a function of the same
    // library, as it would wait on itself.
    std::call_once(loaded.loading, [&loaded] {
        // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not in
        // the middle of a later call. RTLD_LOCAL keeps the library's names from serving libraries
        // loaded afterwards.
        void* handle = dlopen(loaded.fileName, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            Logger::error(QStringLiteral("media"),
                          QStringLiteral("%1 could not be loaded: %2")
                              .arg(QString::fromUtf8(loaded.fileName), QString::fromLocal8Bit(dlerror())));
        loaded.handle.store(handle, std::memory_order_release);
    });
    void* handle = loaded.handle.load(std::memory_order_acquire);
    // The search must go through the handle: it covers the library and its dependencies, whereas a
    // search of the whole process could find the function of the same name defined below, which
    // would then call itself.
    return handle ? dlsym(handle, name) : nullptr;
}

// Only reads the handle and never starts a load, so it answers false before the first use, during
// a load and after a failed one.
bool MediaLibraries::isLoaded(Library library)
{
    return libraries()[static_cast<std::size_t>(library)].handle.load(std::memory_order_acquire) != nullptr;
}

// The entry points, with the libraries' own declarations (a definition that differs from its
// header does not compile).
#define VERBEXA_FORWARD(library, name, ...)                                                                  \
    static std::atomic<void*> cache{nullptr};                                                                \
    return Forward<decltype(&::name)>::call(MediaLibraries::Library::library, #name, cache, __VA_ARGS__)
// Kept apart for functions without parameters, since an empty argument list would leave a comma
// behind the cache. Like its sibling it expands to two statements, the second a return, so it has
// to be the whole body of a function.
#define VERBEXA_FORWARD0(library, name)                                                                      \
    static std::atomic<void*> cache{nullptr};                                                                \
    return Forward<decltype(&::name)>::call(MediaLibraries::Library::library, #name, cache)

extern "C" {

// ---- libmpv ----
const char* mpv_error_string(int error)
{
    VERBEXA_FORWARD(Mpv, mpv_error_string, error);
}
void mpv_free(void* data)
{
    VERBEXA_FORWARD(Mpv, mpv_free, data);
}
mpv_handle* mpv_create(void)
{
    VERBEXA_FORWARD0(Mpv, mpv_create);
}
int mpv_initialize(mpv_handle* ctx)
{
    VERBEXA_FORWARD(Mpv, mpv_initialize, ctx);
}
void mpv_terminate_destroy(mpv_handle* ctx)
{
    VERBEXA_FORWARD(Mpv, mpv_terminate_destroy, ctx);
}
int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data)
{
    VERBEXA_FORWARD(Mpv, mpv_set_option_string, ctx, name, data);
}
int mpv_command(mpv_handle* ctx, const char** args)
{
    VERBEXA_FORWARD(Mpv, mpv_command, ctx, args);
}
int mpv_command_ret(mpv_handle* ctx, const char** args, mpv_node* result)
{
    VERBEXA_FORWARD(Mpv, mpv_command_ret, ctx, args, result);
}
int mpv_command_async(mpv_handle* ctx, uint64_t reply_userdata, const char** args)
{
    VERBEXA_FORWARD(Mpv, mpv_command_async, ctx, reply_userdata, args);
}
void mpv_free_node_contents(mpv_node* node)
{
    VERBEXA_FORWARD(Mpv, mpv_free_node_contents, node);
}
int mpv_set_property(mpv_handle* ctx, const char* name, mpv_format format, void* data)
{
    VERBEXA_FORWARD(Mpv, mpv_set_property, ctx, name, format, data);
}
int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data)
{
    VERBEXA_FORWARD(Mpv, mpv_get_property, ctx, name, format, data);
}
int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format)
{
    VERBEXA_FORWARD(Mpv, mpv_observe_property, mpv, reply_userdata, name, format);
}
int mpv_request_log_messages(mpv_handle* ctx, const char* min_level)
{
    VERBEXA_FORWARD(Mpv, mpv_request_log_messages, ctx, min_level);
}
mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout)
{
    VERBEXA_FORWARD(Mpv, mpv_wait_event, ctx, timeout);
}
void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d)
{
    VERBEXA_FORWARD(Mpv, mpv_set_wakeup_callback, ctx, cb, d);
}
// Without libmpv this answers -1 and leaves *res as it was, so the result must be checked before
// the context is used.
int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params)
{
    VERBEXA_FORWARD(Mpv, mpv_render_context_create, res, mpv, params);
}
void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback,
                                            void* callback_ctx)
{
    VERBEXA_FORWARD(Mpv, mpv_render_context_set_update_callback, ctx, callback, callback_ctx);
}
uint64_t mpv_render_context_update(mpv_render_context* ctx)
{
    VERBEXA_FORWARD(Mpv, mpv_render_context_update, ctx);
}
int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params)
{
    VERBEXA_FORWARD(Mpv, mpv_render_context_render, ctx, params);
}
void mpv_render_context_free(mpv_render_context* ctx)
{
    VERBEXA_FORWARD(Mpv, mpv_render_context_free, ctx);
}

// ---- libavformat ----
AVFormatContext* avformat_alloc_context(void)
{
    VERBEXA_FORWARD0(AvFormat, avformat_alloc_context);
}
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt,
                        AVDictionary** options)
{
    VERBEXA_FORWARD(AvFormat, avformat_open_input, ps, url, fmt, options);
}
int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options)
{
    VERBEXA_FORWARD(AvFormat, avformat_find_stream_info, ic, options);
}
void avformat_close_input(AVFormatContext** s)
{
    VERBEXA_FORWARD(AvFormat, avformat_close_input, s);
}
int avformat_index_get_entries_count(const AVStream* st)
{
    VERBEXA_FORWARD(AvFormat, avformat_index_get_entries_count, st);
}
const AVIndexEntry* avformat_index_get_entry(AVStream* st, int idx)
{
    VERBEXA_FORWARD(AvFormat, avformat_index_get_entry, st, idx);
}
int av_find_best_stream(AVFormatContext* ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
                        const AVCodec** decoder_ret, int flags)
{
    VERBEXA_FORWARD(AvFormat, av_find_best_stream, ic, type, wanted_stream_nb, related_stream, decoder_ret,
                    flags);
}
int av_read_frame(AVFormatContext* s, AVPacket* pkt)
{
    VERBEXA_FORWARD(AvFormat, av_read_frame, s, pkt);
}
int av_seek_frame(AVFormatContext* s, int stream_index, int64_t timestamp, int flags)
{
    VERBEXA_FORWARD(AvFormat, av_seek_frame, s, stream_index, timestamp, flags);
}
// Without the library *size is not written, so a caller should set it beforehand, as describe()
// does with matrixSize.
uint8_t* av_stream_get_side_data(const AVStream* stream, enum AVPacketSideDataType type, size_t* size)
{
    VERBEXA_FORWARD(AvFormat, av_stream_get_side_data, stream, type, size);
}
AVIOContext* avio_alloc_context(unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
                                int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
                                int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
                                int64_t (*seek)(void* opaque, int64_t offset, int whence))
{
    VERBEXA_FORWARD(AvFormat, avio_alloc_context, buffer, buffer_size, write_flag, opaque, read_packet,
                    write_packet, seek);
}
void avio_context_free(AVIOContext** s)
{
    VERBEXA_FORWARD(AvFormat, avio_context_free, s);
}
int avio_open2(AVIOContext** s, const char* url, int flags, const AVIOInterruptCB* int_cb,
               AVDictionary** options)
{
    VERBEXA_FORWARD(AvFormat, avio_open2, s, url, flags, int_cb, options);
}
int avio_closep(AVIOContext** s)
{
    VERBEXA_FORWARD(AvFormat, avio_closep, s);
}
// The -1 of a missing library reads like an unknown size: probeUrl() turns both into 0.
int64_t avio_size(AVIOContext* s)
{
    VERBEXA_FORWARD(AvFormat, avio_size, s);
}
int64_t avio_seek(AVIOContext* s, int64_t offset, int whence)
{
    VERBEXA_FORWARD(AvFormat, avio_seek, s, offset, whence);
}
// Read loops that stop at zero or below, such as the one in webReader(), also end on the -1 of a
// missing library.
int avio_read(AVIOContext* s, unsigned char* buf, int size)
{
    VERBEXA_FORWARD(AvFormat, avio_read, s, buf, size);
}

// ---- libavcodec ----
const char* avcodec_get_name(enum AVCodecID id)
{
    VERBEXA_FORWARD(AvCodec, avcodec_get_name, id);
}
const AVCodecDescriptor* avcodec_descriptor_get(enum AVCodecID id)
{
    VERBEXA_FORWARD(AvCodec, avcodec_descriptor_get, id);
}
AVPacket* av_packet_alloc(void)
{
    VERBEXA_FORWARD0(AvCodec, av_packet_alloc);
}
void av_packet_unref(AVPacket* pkt)
{
    VERBEXA_FORWARD(AvCodec, av_packet_unref, pkt);
}
void av_packet_free(AVPacket** pkt)
{
    VERBEXA_FORWARD(AvCodec, av_packet_free, pkt);
}

// ---- libavutil ----
int av_strerror(int errnum, char* errbuf, size_t errbuf_size)
{
    // When libavutil is missing the buffer stays untouched; errorText() fills its own with zeros
    // first and so gets an empty text.
    VERBEXA_FORWARD(AvUtil, av_strerror, errnum, errbuf, errbuf_size);
}
void* av_malloc(size_t size)
{
    // Spelled out: the header's allocation attributes do not belong in a pointer's type.
    static std::atomic<void*> cache{nullptr};
    // With the type and the name both written by hand, the compiler does not compare them with the
    // header; a misspelt name would show only at run time, as a null result.
    return Forward<void* (*)(size_t)>::call(MediaLibraries::Library::AvUtil, "av_malloc", cache, size);
}
// Has to resolve from the same libavutil as av_malloc, so that memory goes back to the allocator
// it came from.
void av_free(void* ptr)
{
    VERBEXA_FORWARD(AvUtil, av_free, ptr);
}
void av_freep(void* ptr)
{
    VERBEXA_FORWARD(AvUtil, av_freep, ptr);
}
double av_display_rotation_get(const int32_t matrix[9])
{
    VERBEXA_FORWARD(AvUtil, av_display_rotation_get, matrix);
}
int av_dict_set(AVDictionary** pm, const char* key, const char* value, int flags)
{
    VERBEXA_FORWARD(AvUtil, av_dict_set, pm, key, value, flags);
}
// A null answer also marks the end of a dictionary, so a loop over the entries, as in
// dictionary(), simply finds none when the library is missing.
AVDictionaryEntry* av_dict_get(const AVDictionary* m, const char* key, const AVDictionaryEntry* prev,
                               int flags)
{
    VERBEXA_FORWARD(AvUtil, av_dict_get, m, key, prev, flags);
}
void av_dict_free(AVDictionary** m)
{
    VERBEXA_FORWARD(AvUtil, av_dict_free, m);
}

} // extern "C"
