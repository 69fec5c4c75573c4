#include "engine/TFFEncoder.h"

#include "engine/CLocaleScope.h"
#include "engine/EncoderSetup.h"
#include "engine/JoinInputs.h"
#include "engine/OutputFile.h"
#include "engine/TMemoryAccessAdapter.h"
#include "engine/ThreadPriority.h"
#include "engine/WaveInput.h"

#include <cstring>

namespace quavix::engine {

TFFEncoder::TFFEncoder(const AdapterRegistry* registry, IEventDispatcher* dispatcher)
    : m_registry(registry), m_dispatcher(dispatcher) {}

TFFEncoder::~TFFEncoder() {
    Stop();
}

int TFFEncoder::Fail(std::string message) {
    m_lastErrMsg = std::move(message);
    return -1;
}

void TFFEncoder::ClearTasks() {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool running = false;
    for (auto it = m_tasks.begin(); it != m_tasks.end();) {
        if (it->second->state == TaskState::Running) {
            running = true;
            ++it;
        } else {
            it->second->state = TaskState::Done;
            it = m_tasks.erase(it);
        }
    }
    if (!running && !m_working.load())
        m_nextIndex = 0;
}

int TFFEncoder::GetTasksCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto& [index, task] : m_tasks)
        count += task->state != TaskState::Done ? 1 : 0;
    return count;
}

bool TFFEncoder::RemoveTask(int taskIndex) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_tasks.find(taskIndex);
    if (it == m_tasks.end()) {
        m_lastErrMsg = "no task " + std::to_string(taskIndex);
        return false;
    }
    if (it->second->state == TaskState::Running) {
        m_lastErrMsg = "task " + std::to_string(taskIndex) + " is converting";
        return false;
    }
    // A task already queued by Start is skipped when its turn comes.
    it->second->state = TaskState::Done;
    m_tasks.erase(it);
    return true;
}

bool TFFEncoder::MakeInput(const std::string& fileName, const std::string& options,
                           TranscodeInput& input, double* frameRateHint) {
    std::string error;
    if (!OptionText::ParseInput(options, input.settings, error)) {
        m_lastErrMsg = error;
        return false;
    }
    if (fileName.empty()) {
        m_lastErrMsg = "no input file name given";
        return false;
    }
    input.location.url = fileName;
    input.location.format = input.settings.format;
    input.location.options = input.settings.demuxerOptions;
    int number = 0;
    std::string data;
    if (TMemoryAccessAdapter::ParseUrl(fileName, number, data) ||
        input.location.format == WaveInput::kFormatName) {
        // Adapter streams are read only when the task converts.
        if (!m_registry) {
            m_lastErrMsg = "no adapter registry for " + fileName;
            return false;
        }
        return true;
    }
    // Files are opened once now, so that a missing or broken input is reported at once.
    CLocaleScope locale;
    InputFile probe;
    if (!probe.Open(input.location, m_registry, error)) {
        m_lastErrMsg = error;
        return false;
    }
    if (frameRateHint) {
        for (int s = 0; s < probe.StreamCount(); ++s) {
            AVStream* st = probe.Stream(s);
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                AVRational r = av_guess_frame_rate(probe.Context(), st, nullptr);
                *frameRateHint = r.den > 0 ? av_q2d(r) : 0;
                break;
            }
        }
    }
    return true;
}

int TFFEncoder::AddTask(const std::string& fileName, const std::string& inputOptions) {
    auto task = std::make_shared<Task>();
    TranscodeInput input;
    if (!MakeInput(fileName, inputOptions, input, &task->frameRateHint))
        return -1;
    task->inputs.push_back(std::move(input));
    std::lock_guard<std::mutex> lock(m_mutex);
    task->index = m_nextIndex++;
    m_tasks[task->index] = task;
    return task->index;
}

int TFFEncoder::AddInput(int taskIndex, const std::string& fileName,
                         const std::string& inputOptions) {
    std::shared_ptr<Task> task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_tasks.find(taskIndex);
        if (it == m_tasks.end() || it->second->state != TaskState::Waiting)
            return Fail("no waiting task " + std::to_string(taskIndex));
        task = it->second;
    }
    TranscodeInput input;
    if (!MakeInput(fileName, inputOptions, input, nullptr))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    task->inputs.push_back(std::move(input));
    return static_cast<int>(task->inputs.size()) - 1;
}

int TFFEncoder::SetOutput(int taskIndex, const TOutputOptions& options) {
    std::shared_ptr<Task> task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_tasks.find(taskIndex);
        if (it == m_tasks.end() || it->second->state != TaskState::Waiting)
            return Fail("no waiting task " + std::to_string(taskIndex));
        task = it->second;
    }
    if (options.FileName.empty())
        return Fail("no output file name given");
    if (options.AudioInputHook || options.AudioOutputHook)
        return Fail("the encoder offers no audio hooks");
    if ((options.VideoInputHook || options.VideoOutputHook) && options.VideoHookBitsPixel != 32)
        return Fail("video hooks take 32-bit pictures only");
    OutputSettings settings;
    std::string error;
    if (!OptionText::ParseOutput(options.Options, settings, error, task->frameRateHint))
        return Fail(error);
    const AVOutputFormat* format =
        OutputFile::GuessFormat(options.FileName, settings.format, error);
    if (!format)
        return Fail(error);
    // Encoders named by the options must exist, and fit the container when their kind is the
    // option's kind (the subtitle extraction names a subtitle encoder with -c:v).
    const std::pair<const std::string*, AVMediaType> named[] = {
        {&settings.videoCodec, AVMEDIA_TYPE_VIDEO},
        {&settings.audioCodec, AVMEDIA_TYPE_AUDIO},
        {&settings.subtitleCodec, AVMEDIA_TYPE_SUBTITLE}};
    for (const auto& [name, type] : named) {
        if (name->empty() || *name == "copy" || options.Join)
            continue;
        const AVCodec* codec = avcodec_find_encoder_by_name(name->c_str());
        if (!codec) {
            const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(name->c_str());
            codec = desc ? avcodec_find_encoder(desc->id) : nullptr;
        }
        if (!codec)
            return Fail("unknown encoder '" + *name + "'");
        if (codec->type == type && !EncoderSetup::ContainerHolds(format, codec->id, error))
            return Fail(error);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    task->output = options;
    task->settings = std::move(settings);
    task->hasOutput = true;
    return 0;
}

void TFFEncoder::Post(std::function<void()> call) {
    if (m_dispatcher)
        m_dispatcher->Post(std::move(call));
    else
        call();
}

void TFFEncoder::JoinWorkers() {
    for (std::thread& t : m_workers) {
        if (t.joinable())
            t.join();
    }
    m_workers.clear();
}

bool TFFEncoder::Start(int threadCount) {
    if (m_working.load()) {
        m_lastErrMsg = "the encoder is already working";
        return false;
    }
    JoinWorkers();
    auto handlers = std::make_shared<RunHandlers>();
    handlers->progress = OnProgress;
    handlers->terminate = OnTerminate;
    handlers->preview = OnPreviewBitmap;
    handlers->inputHook = OnVideoInputHook;
    handlers->outputHook = OnVideoOutputHook;
    handlers->priority = ThreadPriority;
    handlers->progressInterval = ProgressInterval > 0 ? ProgressInterval : 1000;
    int workers = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_queueNext = 0;
        for (auto& [index, task] : m_tasks) {
            if (task->state == TaskState::Waiting)
                m_queue.push_back(task);
        }
        if (m_queue.empty()) {
            m_lastErrMsg = "no task to convert";
            return false;
        }
        workers = std::clamp(threadCount, 1, static_cast<int>(m_queue.size()));
        m_activeWorkers = workers;
    }
    m_cancel.store(false);
    m_working.store(true);
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back(&TFFEncoder::Worker, this, handlers);
    return true;
}

void TFFEncoder::Stop() {
    m_cancel.store(true);
    // A handler running on a worker (no dispatcher) can only ask; the workers end by themselves.
    for (const std::thread& t : m_workers) {
        if (t.get_id() == std::this_thread::get_id())
            return;
    }
    JoinWorkers();
    m_cancel.store(false);
}

void TFFEncoder::Worker(std::shared_ptr<RunHandlers> handlers) {
    CLocaleScope locale;
    while (true) {
        std::shared_ptr<Task> task;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (m_queueNext < m_queue.size() && !task) {
                auto candidate = m_queue[m_queueNext++];
                if (candidate->state == TaskState::Waiting)
                    task = candidate;
            }
            if (!task)
                break;
            task->state = TaskState::Running;
        }
        if (m_cancel.load()) {
            TTerminateInfo info;
            info.TaskIndex = task->index;
            info.ErrorMessage = Transcode::kCancelled;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                task->state = TaskState::Done;
            }
            if (handlers->terminate)
                Post([h = handlers->terminate, info] { h(info); });
            continue;
        }
        ThreadPriority::ApplyToCurrentThread(handlers->priority);
        RunTask(*task, *handlers);
    }
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = --m_activeWorkers == 0;
    }
    if (last) {
        m_working.store(false);
        TTerminateInfo info;
        info.TaskIndex = -1;
        info.Finished = !m_cancel.load();
        if (handlers->terminate)
            Post([h = handlers->terminate, info] { h(info); });
    }
}

void TFFEncoder::RunTask(Task& task, const RunHandlers& h) {
    const int index = task.index;
    std::vector<TranscodeInput> inputs;
    OutputSettings settings;
    TOutputOptions output;
    bool hasOutput = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        inputs = task.inputs;
        settings = task.settings;
        output = task.output;
        hasOutput = task.hasOutput;
    }
    auto progress = [this, &h, index](const TranscodeProgress& p) {
        if (!h.progress)
            return;
        TProgressInfo info;
        info.TaskIndex = index;
        info.FPS = p.fps;
        info.CurrentDuration = p.current;
        info.TotalDuration = p.total;
        info.FrameCount = p.frames;
        info.OutputBytes = p.bytes;
        Post([f = h.progress, info] { f(info); });
    };
    bool ok = false;
    std::string error;
    if (!hasOutput) {
        error = "task " + std::to_string(index) + " has no output";
    } else if (output.Join) {
        JoinInputs join(std::move(inputs), output.FileName, settings, m_registry, &m_cancel);
        join.OnProgress = progress;
        join.ProgressIntervalMs = h.progressInterval;
        ok = join.Run(error);
    } else {
        TranscodeJob job;
        job.taskIndex = index;
        job.inputs = std::move(inputs);
        job.outputPath = output.FileName;
        job.output = settings;
        job.registry = m_registry;
        job.cancel = &m_cancel;
        job.progressIntervalMs = h.progressInterval;
        job.previewIntervalMs = h.progressInterval;
        TranscodeCallbacks cb;
        cb.progress = progress;
        if (output.VideoInputHook && h.inputHook) {
            cb.videoInputHook = [this, &h](THookInfo& info) {
                std::lock_guard<std::mutex> lock(m_hookMutex);
                h.inputHook(info);
            };
        }
        if (output.VideoOutputHook && h.outputHook) {
            cb.videoOutputHook = [this, &h](THookInfo& info) {
                std::lock_guard<std::mutex> lock(m_hookMutex);
                h.outputHook(info);
            };
        }
        if (h.preview && m_preview.load()) {
            cb.preview = [this, &h, index](const TBitmap& bitmap, int64_t pts) {
                if (!m_preview.load())
                    return;
                auto info = std::make_shared<TPreviewInfo>();
                info->TaskIndex = index;
                info->PTS = pts;
                info->Pixels.resize(size_t(bitmap.Stride) * bitmap.Height);
                std::memcpy(info->Pixels.data(), bitmap.Bits, info->Pixels.size());
                info->Bitmap = bitmap;
                info->Bitmap.Bits = info->Pixels.data();
                Post([f = h.preview, info] { f(*info); });
            };
        }
        Transcode transcode(std::move(job), std::move(cb));
        ok = transcode.Run(error);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        task.state = TaskState::Done;
    }
    TTerminateInfo info;
    info.TaskIndex = index;
    info.Finished = ok;
    info.Exception = !ok && error != Transcode::kCancelled;
    info.ErrorMessage = ok ? std::string() : error;
    if (h.terminate)
        Post([f = h.terminate, info] { f(info); });
}

} // namespace quavix::engine
