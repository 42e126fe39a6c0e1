/*
 * Forms asked for on the game's thread pass through a locked queue to worker threads, and their
 * results come back through a second locked list. MayDraw and Prepare both go through Ask, which
 * records a form as Compiling and queues it once; Work pops it, has its FormDrawer draw it, and
 * puts a timed result in done_. TakeDone, run from BeginFrame or Finish, moves results into
 * settling_ and marks a form Compiled once its wait is over. MayDraw then turns Compiled into
 * Ready, within the limit for a frame. forms_, settling_ and the counters beside them need no lock
 * because the workers never touch them.
 */
#include "engine/app/windowed/ShaderWarmer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <vector>

#include "engine/app/windowed/GlProgram.h"
#include "engine/app/windowed/ProgramVariants.h"
#include "engine/app/windowed/Window.h"
#include "engine/core/Log.h"

namespace engine::gfx {

namespace {

// Draws a form once, on a worker's context: its program, state, vertex layout and a stand-in
// texture of each kind it samples. What it draws is a triangle into one pixel nobody sees.
class FormDrawer {
public:
    // Needs a current GL context, since it creates objects at once. One vertex array is made for
    // each layout and filled here, so Draw only has to bind it; the one for VertexLayout::None
    // gets no attributes but must still exist, as a core profile refuses to draw with no vertex
    // array bound.
    explicit FormDrawer(bool gles) {
        for (size_t f = 0; f < programs_.size(); ++f) {
            const ShaderSource& s = SourceOf(static_cast<ShaderFamily>(f));
            programs_[f].Set(s.vertex, s.fragment, s.prelude, gles);
        }
        glGenVertexArrays(GLsizei(vaos_.size()), vaos_.data());
        glGenBuffers(GLsizei(buffers_.size()), buffers_.data());
        const float vertices[3 * kMeshVertexFloats] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0,
                                                       0, 1, 0, 0, 0, 1, 0, 1};
        const GLuint indices[3] = {0, 1, 2};
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
        const float instance[kInstanceBytes / sizeof(float)] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,
                                                                0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        glBindVertexArray(vaos_[size_t(VertexLayout::Mesh)]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        SetMeshVertices();
        // The element buffer binding is stored in the bound vertex array, so this must come while
        // the mesh one is bound. GL_ARRAY_BUFFER is not stored that way: the attribute setup calls
        // pick up whichever buffer is bound when they run, hence the bind before each of them.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[2]);
        glBufferData(GL_ARRAY_BUFFER, sizeof instance, instance, GL_STATIC_DRAW);
        SetMeshInstances();

        const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        const float particle[kParticleFloats] = {0, 0, 0, 1, 1, 1, 1, 1, 0};
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[3]);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[4]);
        glBufferData(GL_ARRAY_BUFFER, sizeof particle, particle, GL_STATIC_DRAW);
        glBindVertexArray(vaos_[size_t(VertexLayout::Particle)]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[3]);
        SetParticleCorners();
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[4]);
        SetParticleData();

        const float ui[3 * 9] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0};
        glBindVertexArray(vaos_[size_t(VertexLayout::Ui)]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[5]);
        glBufferData(GL_ARRAY_BUFFER, sizeof ui, ui, GL_STATIC_DRAW);
        SetUiVertices();
        glBindVertexArray(0);

        // A bake draws into a colour texture with nothing else attached, as the sky's does.
        glGenTextures(1, &bakeTexture_);
        glBindTexture(GL_TEXTURE_2D, bakeTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &bakeFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, bakeFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bakeTexture_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Deletes GL objects, so the context they were made in must still be current; Work destroys
    // the drawer before it releases the context.
    ~FormDrawer() {
        for (auto& [key, id] : textures_) glDeleteTextures(1, &id);
        glDeleteTextures(1, &bakeTexture_);
        glDeleteFramebuffers(1, &bakeFbo_);
        glDeleteBuffers(GLsizei(buffers_.size()), buffers_.data());
        glDeleteVertexArrays(GLsizei(vaos_.size()), vaos_.data());
    }

    bool Draw(const ShaderForm& form, std::string* error) {
        // A program of its own for each form: a form drawn with a program that had drawn another
        // form before (the same program with another texture kind) was seen to get another key
        // in the driver's cache than the game's draw of it, which then compiled it all again.
        const std::unique_ptr<GlProgram> p = programs_[size_t(form.family)].Build(form.defines, error);
        if (!p) return false;
        p->Use();
        // Sampler names are tied to fixed units, and form.textures is indexed by those same units:
        // entry 0 feeds uTexture or uImage, entry 1 feeds uCube or uFont. A uniform the program
        // does not have gives a negative location and is skipped.
        for (const auto& [name, unit] : {std::pair{"uTexture", 0}, {"uImage", 0}, {"uCube", 1}, {"uFont", 1}})
            if (GLint u = p->Uniform(name); u >= 0) glUniform1i(u, unit);
        // Uniforms start at zero after linking, and a zero matrix would turn every position
        // multiplied by it into the same point; identity leaves the vertices where they are.
        const glm::mat4 identity(1.0f);
        for (const char* name : {"uViewProj", "uInverseViewProj"})
            if (GLint u = p->Uniform(name); u >= 0) glUniformMatrix4fv(u, 1, GL_FALSE, glm::value_ptr(identity));
        if (GLint u = p->Uniform("uViewport"); u >= 0) glUniform2f(u, 1.0f, 1.0f);
        for (size_t unit = 0; unit < form.textures.size(); ++unit) {
            const TextureKind& kind = form.textures[unit];
            // A zero target marks a unit the form does not sample.
            if (!kind.target) continue;
            glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            glBindTexture(kind.target, TextureOf(kind));
        }
        glActiveTexture(GL_TEXTURE0);
        const bool bake = form.state == DrawState::Bake;
        glBindFramebuffer(GL_FRAMEBUFFER, bake ? bakeFbo_ : 0);
        glViewport(0, 0, 1, 1);
        ApplyDrawState(form.state);
        glBindVertexArray(vaos_[size_t(form.layout)]);
        switch (form.layout) {
            case VertexLayout::Mesh:
                glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
                break;
            case VertexLayout::Particle:
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
                break;
            case VertexLayout::Ui:
            case VertexLayout::None:
                glDrawArrays(GL_TRIANGLES, 0, 3);
                break;
        }
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Waits until the driver has really carried out the draw. Work takes the time of
        // completion right after this returns, and the cache wait is counted from there.
        glFinish();
        glUseProgram(0);
        return true;
    }

private:
    // A texture of this kind: 4 pixels a side that must be a power of two, 3 one that must not.
    GLuint TextureOf(const TextureKind& kind) {
        // A new key gives a zero id, which marks a texture still to be made. The reference stays
        // valid while the map grows, so glGenTextures can write straight into the entry.
        GLuint& id = textures_[kind.Key()];
        if (id) return id;
        glGenTextures(1, &id);
        glBindTexture(kind.target, id);
        const bool red = kind.format == GL_R8;
        const GLenum external = red ? GL_RED : GL_RGBA;
        int w = kind.powerOfTwoX ? 4 : 3, h = kind.powerOfTwoY ? 4 : 3;
        // Sized for level 0 with four channels, which is enough for the smaller levels and for the
        // one-channel format, so every upload shares it.
        const std::vector<unsigned char> pixels(size_t(w * h * 4), 128);
        // Rows are tightly packed: a red row 3 pixels wide is 3 bytes, where the default alignment
        // of 4 would expect padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int level = 0;; ++level) {
            if (kind.target == GL_TEXTURE_CUBE_MAP) {
                for (int f = 0; f < 6; ++f)
                    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(f), level, GLint(kind.format), w, h, 0, external,
                                 GL_UNSIGNED_BYTE, pixels.data());
            } else {
                glTexImage2D(kind.target, level, GLint(kind.format), w, h, 0, external, GL_UNSIGNED_BYTE, pixels.data());
            }
            // A mipmapped texture is complete only with every level down to 1x1. From 4x4 the loop
            // uploads 4, 2 and 1; from 3x3 it uploads 3 and 1; from 3x4 it uploads 3x4, 1x2 and
            // 1x1.
            if (!kind.mipmapped || (w == 1 && h == 1)) break;
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
        const GLint wrap = kind.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(kind.target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(kind.target, GL_TEXTURE_WRAP_T, wrap);
        if (kind.target == GL_TEXTURE_CUBE_MAP) glTexParameteri(kind.target, GL_TEXTURE_WRAP_R, wrap);
        glTexParameteri(kind.target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default minifying filter reads mipmaps, so a texture with just level 0 must be given
        // GL_LINEAR or it would count as incomplete.
        glTexParameteri(kind.target, GL_TEXTURE_MIN_FILTER, kind.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        return id;
    }

    std::array<ProgramVariants, 5> programs_;  // the sources, by ShaderFamily; none kept built
    std::array<GLuint, 4> vaos_{};             // by VertexLayout
    // In order: mesh vertices, mesh indices, one mesh instance, particle corners, one particle, UI
    // vertices.
    std::array<GLuint, 6> buffers_{};
    // Keyed by TextureKind::Key and kept for the drawer's life, so forms that sample the same kind
    // share one texture.
    std::map<std::string, GLuint> textures_;
    GLuint bakeTexture_ = 0, bakeFbo_ = 0;
};

}  // namespace

ShaderWarmer::ShaderWarmer(Log& log, bool gles) : log_(log), gles_(gles) {}

std::unique_ptr<ShaderWarmer> ShaderWarmer::Start(Window& window, int threads, Log& log) {
    std::unique_ptr<ShaderWarmer> w(new ShaderWarmer(log, window.gles()));
    for (int i = 0; i < threads; ++i) {
        std::string why;
        auto context = window.OpenHelperContext(&why);
        if (!context) {
            // Failing on the first context gives up; failing on a later one goes on with those
            // already open. With three threads asked for and the third context refused, two
            // workers run.
            if (w->contexts_.empty()) {
                log.Info("Shaders compile where they are first drawn: no second GL context (" + why + ")");
                return nullptr;
            }
            break;
        }
        w->contexts_.push_back(std::move(context));
    }
    // Threads start after the loop, when contexts_ no longer changes. Each gets a raw pointer to a
    // context that the warmer owns and keeps until the threads are joined.
    for (auto& c : w->contexts_) w->threads_.emplace_back([raw = w.get(), context = c.get()] { raw->Work(context); });
    return w;
}

ShaderWarmer::~ShaderWarmer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that a worker cannot test the condition, miss the change and then
        // sleep through the notify. Jobs still queued are dropped, but one being drawn is finished
        // before its thread joins.
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ShaderWarmer::Work(GlHelperContext* context) {
    // A context is current for one thread only, so this has to happen on the worker itself. If it
    // fails, the worker still takes jobs and answers each with an error; otherwise their forms
    // would stay Compiling and Finish would wait forever.
    const bool current = context->MakeCurrent();
    std::unique_ptr<FormDrawer> drawer;
    if (current) drawer = std::make_unique<FormDrawer>(gles_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock as the pop, so Finish cannot see an empty queue and no busy
        // worker while a job is in flight.
        ++busy_;
        // The draw runs unlocked, so the game's thread can go on queueing and collecting
        // meanwhile.
        lock.unlock();
        Done done{std::move(job.key), {}, {}};
        if (!drawer)
            done.error = "the helper context could not be made current";
        else
            drawer->Draw(job.form, &done.error);
        done.at = std::chrono::steady_clock::now();
        lock.lock();
        // Lowered together with the push to done_, so when Finish wakes, the last result is
        // already there to take.
        --busy_;
        done_.push_back(std::move(done));
        finished_.notify_all();
    }
    lock.unlock();
    drawer.reset();
    if (current) context->Release();
    // SDL keeps its error text in per-thread storage that it frees only for its own threads.
    SDL_TLSCleanup();
}

void ShaderWarmer::TakeDone(bool all) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Done& d : done_) settling_.push_back(std::move(d));
        done_.clear();
    }
    const auto now = std::chrono::steady_clock::now();
    std::vector<Done> done;
    for (auto it = settling_.begin(); it != settling_.end();) {
        // Errors skip the wait, as nothing is coming to the cache for them. Otherwise a form done
        // at 100 ms is kept back in a frame at 133 ms (33 is under 40) and taken in one at 150 ms.
        if (all || !it->error.empty() || now - it->at >= kCacheWrite) {
            done.push_back(std::move(*it));
            it = settling_.erase(it);
        } else {
            ++it;
        }
    }
    for (Done& d : done) {
        auto it = forms_.find(d.key);
        // MayDraw may already have made the form Ready with holding back off, and has then lowered
        // compiling_ itself. Skipping it here avoids counting it down twice or putting it back to
        // Compiled.
        if (it == forms_.end() || it->second != Stage::Compiling) continue;
        // A failed form becomes Compiled too, so it is let through like the rest instead of being
        // held for good.
        it->second = Stage::Compiled;
        --compiling_;
        // The game's own draw builds it again and reports its failure where it happens; this is
        // only why the early one did not help.
        if (!d.error.empty()) log_.Warning("A shader was not compiled ahead (" + d.error + ")");
    }
}

void ShaderWarmer::BeginFrame() {
    TakeDone(false);
    firstDraws_ = 0;
    held_ = 0;
}

ShaderWarmer::Stage* ShaderWarmer::Ask(const ShaderForm& form, bool needed) {
    std::string key = form.Key();
    // Only a form not seen before is queued; a later call finds its entry and leaves the queue
    // alone. Entries are never erased and unordered_map keeps their addresses when it grows, so
    // the returned pointer stays good.
    auto [it, fresh] = forms_.try_emplace(key, Stage::Compiling);
    if (fresh) {
        ++compiling_;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // What a frame waits for goes before what is only asked for ahead.
            if (needed)
                queue_.push_front({std::move(key), form});
            else
                queue_.push_back({std::move(key), form});
        }
        wake_.notify_one();
    }
    return &it->second;
}

bool ShaderWarmer::MayDraw(const ShaderForm& form, bool fallback) {
    Stage* stage = Ask(form, true);
    if (*stage == Stage::Ready) return true;
    // With two forms Compiled in one frame, the first passes and raises firstDraws_ to 1, and the
    // second is held until BeginFrame resets the count. With holding back off, stage and count do
    // not matter.
    if (!holdingBack_ || (*stage == Stage::Compiled && firstDraws_ < kFirstDrawsPerFrame)) {
        if (*stage == Stage::Compiling) --compiling_;
        *stage = Stage::Ready;
        ++firstDraws_;
        return true;
    }
    if (!fallback) ++held_;
    return false;
}

void ShaderWarmer::Prepare(const ShaderForm& form) { Ask(form, false); }

void ShaderWarmer::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    // TakeDone locks the same mutex, which is not recursive, so it must be released first. The
    // sleep gives the last form its cache time, after which everything may be taken whatever its
    // age.
    lock.unlock();
    std::this_thread::sleep_for(kCacheWrite);
    TakeDone(true);
}

}  // namespace engine::gfx
