/*
 * Prepares font characters and pictures on a second thread, so start-up can collect finished
 * results instead of making them itself. start fills the slots and launches the thread, which
 * looks up the face, renders each font, decodes each picture and then warms the heap. The take
 * functions match a request to a slot, wait until it is done and move the result out; false tells
 * the caller to do the work itself. All slots live in one object behind one mutex, and they are
 * cleared only after the thread has been joined.
 */
#include "platform/sdl/asset_prefetch.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/sdl/heap_warmup.h"

namespace asset_prefetch {

namespace {

// The thread sets done even when rendering failed, so a waiting taker always wakes; taken makes
// the slot serve a single request.
struct FontSlot {
    FontRequest font;
    bool done = false;
    bool taken = false;
    bool rendered = false;  // false: the face would not open
    std::vector<Character> characters;
};

struct PictureSlot {
    std::string path;
    bool done = false;
    bool taken = false;
    Picture picture;
};

struct Prefetch {
    std::mutex lock;
    // Shared by the waits for the face, the fonts and the pictures, hence notify_all: waking a
    // single waiter could pick one whose own result is not ready.
    std::condition_variable finished_one;
    bool face_pending = false;  // a lookup was asked for and its result not yet taken
    bool face_done = false;
    bool face_found = false;
    japanese_face::FaceFile face;
    std::vector<FontSlot> fonts;
    std::vector<PictureSlot> pictures;
    std::thread thread;
    // The game may end without stopping the platform, even during start-up: the thread is
    // waited for rather than left running while the program's statics go away, and the
    // heap it has yet to warm is not.
    ~Prefetch() {
        heap_warmup::give_back();
        if (thread.joinable()) {
            thread.join();
        }
    }
};

Prefetch prefetch;

// Fills result without the lock, as it is still private to the thread. When the library or the
// face is unavailable it returns early, leaving rendered false.
void render_characters(FT_Library library, const japanese_face::FaceFile& face,
                       const FontRequest& font, FontSlot& result) {
    freetype_glyph::SizedFace sized;
    if (library == nullptr ||
        !freetype_glyph::open_sized(library, face.path.c_str(), face.index, font.size,
                                    font.thickness, font.edged != 0, sized)) {
        return;
    }
    for (std::uint32_t code_point : freetype_glyph::warm_up_code_points()) {
        result.characters.emplace_back();
        result.characters.back().code_point = code_point;
        freetype_glyph::render(sized, code_point, result.characters.back().cells);
    }
    FT_Done_Face(sized.face);
    result.rendered = true;
}

void render_fonts() {
    std::size_t count = 0;
    {
        std::lock_guard<std::mutex> hold(prefetch.lock);
        // The count stays valid without the lock because the slots are added before the thread
        // starts and cleared after it ends.
        count = prefetch.fonts.size();
    }
    if (count == 0) {
        return;
    }
    japanese_face::FaceFile face;
    const bool found = japanese_face::find(face);
    {
        std::lock_guard<std::mutex> hold(prefetch.lock);
        prefetch.face = face;
        prefetch.face_found = found;
        // The face is published before any rendering, so take_face waits for the lookup alone and
        // not for the characters.
        prefetch.face_done = true;
    }
    prefetch.finished_one.notify_all();
    // A library of this thread's own: FreeType objects must not be shared between threads.
    FT_Library library = nullptr;
    if (found && FT_Init_FreeType(&library) != 0) {
        // With a null library the loop below still runs and marks every slot done; skipping it
        // would leave take_characters waiting forever.
        library = nullptr;
    }
    for (std::size_t index = 0; index < count; ++index) {
        FontSlot result;
        {
            std::lock_guard<std::mutex> hold(prefetch.lock);
            result.font = prefetch.fonts[index].font;
        }
        render_characters(library, face, result.font, result);
        {
            // The slow rendering is over by now; the lock covers just the handover, and done is
            // set together with the data it announces.
            std::lock_guard<std::mutex> hold(prefetch.lock);
            FontSlot& slot = prefetch.fonts[index];
            slot.rendered = result.rendered;
            slot.characters = std::move(result.characters);
            slot.done = true;
        }
        prefetch.finished_one.notify_all();
    }
    if (library != nullptr) {
        FT_Done_FreeType(library);
    }
}

void decode_pictures() {
    const png_io::PictureLimits limits;
    for (std::size_t index = 0;; ++index) {
        std::string path;
        {
            std::lock_guard<std::mutex> hold(prefetch.lock);
            if (index >= prefetch.pictures.size()) {
                return;
            }
            path = prefetch.pictures[index].path;
        }
        Picture result;
        result.decoded =
            png_io::read_rgba(path.c_str(), limits, result.rgba, result.width, result.height);
        // The opaque copy is made here to spare the taker that pass; it stays empty when a pixel
        // has any transparency.
        if (result.decoded) {
            opaque_argb(result.rgba, result.opaque);
        }
        {
            std::lock_guard<std::mutex> hold(prefetch.lock);
            PictureSlot& slot = prefetch.pictures[index];
            slot.picture = std::move(result);
            slot.done = true;
        }
        prefetch.finished_one.notify_all();
    }
}

// Drops everything not taken; with no thread running.
void drop_all() {
    std::lock_guard<std::mutex> hold(prefetch.lock);
    prefetch.fonts.clear();
    prefetch.pictures.clear();
    prefetch.face_pending = false;
    prefetch.face_done = false;
    prefetch.face_found = false;
    prefetch.face = japanese_face::FaceFile{};
}

// Waits for the thread and drops everything not taken.
void end_thread() {
    if (prefetch.thread.joinable()) {
        prefetch.thread.join();
    }
    drop_all();
}

void prepare_all() {
    // In the order start-up needs them: the fonts are made before the pictures load.
    render_fonts();
    decode_pictures();
    heap_warmup::warm_and_free();
}

}  // namespace

void start(const std::vector<FontRequest>& fonts, const std::vector<std::string>& paths) {
    // An earlier thread must end before its slots are replaced, and assigning to a thread object
    // that is still joinable would terminate the program.
    end_thread();
    {
        std::lock_guard<std::mutex> hold(prefetch.lock);
        for (const FontRequest& font : fonts) {
            prefetch.fonts.emplace_back();
            prefetch.fonts.back().font = font;
        }
        // Set before the thread exists, so an early take_face waits instead of giving up. Without
        // fonts no lookup runs, and a pending flag would make that wait endless.
        prefetch.face_pending = !fonts.empty();
        for (const std::string& path : paths) {
            prefetch.pictures.emplace_back();
            prefetch.pictures.back().path = path;
        }
    }
    try {
        prefetch.thread = std::thread(prepare_all);
    } catch (const std::system_error&) {
        // No second thread: everything is done when it is asked for, as without this.
        drop_all();
    }
}

// Checks every alpha byte before converting, so argb is either complete or empty. The bytes 10,
// 20, 30, 255 become 0xFF0A141E.
bool opaque_argb(const std::vector<std::uint8_t>& rgba, std::vector<std::uint32_t>& argb) {
    argb.clear();
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            return false;
        }
    }
    argb.resize(rgba.size() / 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        argb[i] = 0xFF000000u | std::uint32_t{rgba[4 * i]} << 16 |
                  std::uint32_t{rgba[4 * i + 1]} << 8 | std::uint32_t{rgba[4 * i + 2]};
    }
    return true;
}

// True means the picture was prefetched, not that it decoded: a failed read is handed over too,
// with decoded false. A path listed once is served once, and a second request for it gets false.
bool take_picture(const char* path, Picture& picture) {
    std::unique_lock<std::mutex> hold(prefetch.lock);
    for (PictureSlot& slot : prefetch.pictures) {
        if (slot.taken || slot.path != path) {
            continue;
        }
        // The wait releases the mutex so the thread can store its result; the slot reference holds
        // as long as start and stop do not run meanwhile.
        prefetch.finished_one.wait(hold, [&slot] { return slot.done; });
        slot.taken = true;
        picture = std::move(slot.picture);
        return true;
    }
    return false;
}

bool take_face(japanese_face::FaceFile& face) {
    std::unique_lock<std::mutex> hold(prefetch.lock);
    if (!prefetch.face_pending) {
        return false;
    }
    prefetch.finished_one.wait(hold, [] { return prefetch.face_done; });
    // The result is used up whether or not a face was found, so a later call returns false without
    // waiting.
    prefetch.face_pending = false;
    if (!prefetch.face_found) {
        return false;
    }
    face = prefetch.face;
    return true;
}

bool take_characters(const FontRequest& font, std::vector<Character>& characters) {
    std::unique_lock<std::mutex> hold(prefetch.lock);
    for (FontSlot& slot : prefetch.fonts) {
        // Any nonzero edged value counts as the same outline, matching how the face is opened;
        // size and thickness must be equal.
        if (slot.taken || slot.font.size != font.size || slot.font.thickness != font.thickness ||
            (slot.font.edged != 0) != (font.edged != 0)) {
            continue;
        }
        prefetch.finished_one.wait(hold, [&slot] { return slot.done; });
        // Marked before the rendered check, so a font that failed is not offered again either.
        slot.taken = true;
        if (!slot.rendered) {
            return false;
        }
        characters = std::move(slot.characters);
        return true;
    }
    return false;
}

void stop() {
    // Whatever heap is still to be warmed is not waited for.
    heap_warmup::give_back();
    // The join still waits for fonts and pictures not yet finished, as their loops do not check
    // for a stop.
    end_thread();
}

}  // namespace asset_prefetch
