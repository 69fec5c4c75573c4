#include "engine/TFFEncoder.h"

#include "engine/AdapterRegistry.h"
#include "engine/CLocaleScope.h"
#include "engine/EncoderSetup.h"
#include "engine/HandlerFault.h"
#include "engine/JoinInputs.h"
#include "engine/OutputFile.h"
#include "engine/TMemoryAccessAdapter.h"
#include "engine/ThreadPriority.h"
#include "engine/WaveInput.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace quavix::engine {

namespace {
// The encoder whose worker the calling thread is, so that Stop from a handler on a worker
// does not wait for that very worker.
thread_local const TFFEncoder* t_workerOf = nullptr;
} // namespace

TFFEncoder::TFFEncoder(const AdapterRegistry* registry, IEventDispatcher* dispatcher)
    : m_registry(registry), m_dispatcher(dispatcher) {}

TFFEncoder::~TFFEncoder() {
    Stop();
    // Only a handler that destroys the encoder from its own worker leaves a thread here.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::thread& t : m_workers) {
        if (t.joinable())
            t.detach();
    }
}

void TFFEncoder::SetDispatcher(IEventDispatcher* dispatcher) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dispatcher = dispatcher;
}

void TFFEncoder::SetRegistry(const AdapterRegistry* registry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registry = registry;
}

int TFFEncoder::Fail(std::string message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastErrMsg = std::move(message);
    return -1;
}

std::string TFFEncoder::LastErrMsg() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastErrMsg;
}

bool TFFEncoder::Working() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_working && m_endingThread != std::this_thread::get_id();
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
    if (!running && !m_working)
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
    if (!OptionText::ParseInput(options, input.settings, error))
        return Fail(error) == 0;
    if (fileName.empty())
        return Fail("no input file name given") == 0;
    input.location.url = fileName;
    input.location.format = input.settings.format;
    input.location.options = input.settings.demuxerOptions;
    if (input.location.format == WaveInput::kFormatName) {
        // A wave input generates its samples as it is read: reading it now would spend them.
        std::lock_guard<std::mutex> lock(m_mutex);
        int number = 0;
        if (!m_registry || !WaveInput::ParseUrl(fileName, number) || !m_registry->Wave(number)) {
            m_lastErrMsg = "no wave input registered as " + fileName;
            return false;
        }
        return true;
    }
    // A memory stream stays open for the conversion: its source may not be able to give the
    // same bytes twice (a disc read ahead into a cache), and its probe is already done.
    int number = 0;
    std::string data;
    const bool memory = TMemoryAccessAdapter::ParseUrl(fileName, number, data);
    return Probe(input.location, frameRateHint, memory ? &input.opened : nullptr);
}

// Files and memory streams are opened once now, so that a missing, broken or refused input is
// reported at once rather than when the task's turn comes.
bool TFFEncoder::Probe(const InputSpec& location, double* frameRateHint,
                       std::shared_ptr<InputFile>* keep) {
    std::atomic<bool> cancel{false};
    const AdapterRegistry* registry = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        registry = m_registry;
        m_opening.insert(&cancel);
    }
    InputSpec spec = location;
    spec.cancel = &cancel;
    std::string error;
    bool ok = false;
    HandlerFault::Scope faults;
    {
        CLocaleScope locale;
        auto probe = std::make_shared<InputFile>();
        ok = probe->Open(spec, registry, error);
        // The flag lives only as long as this call.
        probe->SetCancelFlag(nullptr);
        for (int s = 0; ok && frameRateHint && s < probe->StreamCount(); ++s) {
            AVStream* st = probe->Stream(s);
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                AVRational r = av_guess_frame_rate(probe->Context(), st, nullptr);
                *frameRateHint = r.den > 0 ? av_q2d(r) : 0;
                break;
            }
        }
        if (ok && keep)
            *keep = probe;
    }
    // A handler that threw while the input closed is as good a reason as one while it read.
    if (ok && faults.Failed()) {
        ok = false;
        error = faults.Reason();
        if (keep)
            keep->reset();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opening.erase(&cancel);
    if (!ok)
        m_lastErrMsg = cancel.load() ? "opening " + location.url + " was cancelled" : error;
    return ok;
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

std::shared_ptr<TFFEncoder::Task> TFFEncoder::WaitingTask(int taskIndex) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_tasks.find(taskIndex);
    if (it == m_tasks.end() || it->second->state != TaskState::Waiting) {
        m_lastErrMsg = "no waiting task " + std::to_string(taskIndex);
        return nullptr;
    }
    return it->second;
}

int TFFEncoder::AddInput(int taskIndex, const std::string& fileName,
                         const std::string& inputOptions) {
    std::shared_ptr<Task> task = WaitingTask(taskIndex);
    if (!task)
        return -1;
    TranscodeInput input;
    if (!MakeInput(fileName, inputOptions, input, nullptr))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (task->hasOutput && task->output.Join) {
        std::string error;
        if (!JoinInputs::CheckInputSettings(input.settings, error)) {
            m_lastErrMsg = error;
            return -1;
        }
    }
    task->inputs.push_back(std::move(input));
    return static_cast<int>(task->inputs.size()) - 1;
}

int TFFEncoder::SetOutput(int taskIndex, const TOutputOptions& options) {
    std::shared_ptr<Task> task = WaitingTask(taskIndex);
    if (!task)
        return -1;
    if (options.FileName.empty())
        return Fail("no output file name given");
    if (options.AudioInputHook || options.AudioOutputHook)
        return Fail("the encoder offers no audio hooks");
    if ((options.VideoInputHook || options.VideoOutputHook) && options.VideoHookBitsPixel != 32)
        return Fail("video hooks take 32-bit pictures only");
    double frameRateHint = 0;
    std::vector<InputSettings> inputSettings;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        frameRateHint = task->frameRateHint;
        for (const TranscodeInput& input : task->inputs)
            inputSettings.push_back(input.settings);
    }
    OutputSettings settings;
    std::string error;
    if (!OptionText::ParseOutput(options.Options, settings, error, frameRateHint))
        return Fail(error);
    const AVOutputFormat* format =
        OutputFile::GuessFormat(options.FileName, settings.format, error);
    if (!format)
        return Fail(error);
    if (options.Join) {
        // A join copies the parts as they are: whatever would change them cannot be honoured.
        if (!JoinInputs::CheckOptions(options.Options, error))
            return Fail(error);
        for (const InputSettings& input : inputSettings) {
            if (!JoinInputs::CheckInputSettings(input, error))
                return Fail(error);
        }
        if (options.VideoInputHook || options.VideoOutputHook)
            return Fail("joined parts are copied without decoding: the video hooks cannot see "
                        "their pictures");
    }
    // Encoders named by the options must exist, and fit the container when their kind is the
    // option's kind (the subtitle extraction names a subtitle encoder with -c:v).
    const std::pair<const std::string*, AVMediaType> named[] = {
        {&settings.videoCodec, AVMEDIA_TYPE_VIDEO},
        {&settings.audioCodec, AVMEDIA_TYPE_AUDIO},
        {&settings.subtitleCodec, AVMEDIA_TYPE_SUBTITLE}};
    for (const auto& [name, type] : named) {
        if (name->empty() || *name == "copy")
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

std::vector<std::thread> TFFEncoder::TakeWorkersExceptCaller() {
    std::vector<std::thread> taken;
    std::vector<std::thread> kept;
    for (std::thread& t : m_workers) {
        if (t.get_id() == std::this_thread::get_id())
            kept.push_back(std::move(t));
        else
            taken.push_back(std::move(t));
    }
    m_workers = std::move(kept);
    return taken;
}

bool TFFEncoder::Start(int threadCount) {
    std::vector<std::thread> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_working && m_endingThread != std::this_thread::get_id()) {
            m_lastErrMsg = "the encoder is already working";
            return false;
        }
        auto run = std::make_shared<Run>();
        for (auto& [index, task] : m_tasks) {
            if (task->state == TaskState::Waiting)
                run->queue.push_back(task);
        }
        if (run->queue.empty()) {
            m_lastErrMsg = "no task to convert";
            return false;
        }
        RunHandlers& h = run->handlers;
        h.progress = OnProgress;
        h.terminate = OnTerminate;
        h.preview = OnPreviewBitmap;
        h.inputHook = OnVideoInputHook;
        h.outputHook = OnVideoOutputHook;
        h.inputArea = OnVideoInputArea;
        h.priority = ThreadPriority;
        h.progressInterval = ProgressInterval > 0 ? ProgressInterval : 1000;
        run->dispatcher = m_dispatcher;
        // Threads of earlier runs have ended, or are leaving after their end event.
        finished = TakeWorkersExceptCaller();
        const int workers = std::clamp(threadCount, 1, static_cast<int>(run->queue.size()));
        for (int i = 0; i < workers; ++i) {
            try {
                m_workers.emplace_back(&TFFEncoder::Worker, this, run);
            } catch (const std::system_error& e) {
                if (i == 0) {
                    for (std::thread& t : finished)
                        m_workers.push_back(std::move(t)); // joined by a later call
                    m_lastErrMsg = std::string("cannot start a worker thread: ") + e.what();
                    return false;
                }
                break; // the threads started share the queue
            }
            ++run->activeWorkers;
        }
        m_run = run;
        m_working = true;
        m_endingThread = {};
    }
    for (std::thread& t : finished)
        t.join();
    return true;
}

void TFFEncoder::Stop() {
    std::vector<std::thread> threads;
    std::shared_ptr<Run> run;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        run = m_run;
        if (run)
            run->cancel.store(true);
        for (std::atomic<bool>* open : m_opening)
            open->store(true);
        // A handler on a worker only asks: waiting there could wait on a worker that waits
        // for the hook lock this handler holds. The workers end by themselves.
        if (t_workerOf == this)
            return;
        threads = TakeWorkersExceptCaller();
    }
    for (std::thread& t : threads)
        t.join();
    // Another thread's Stop may be joining the workers: wait until the run has ended.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [&] { return !m_working || m_run != run; });
}

void TFFEncoder::Post(const Run& run, std::function<void()> call) {
    if (run.dispatcher)
        run.dispatcher->Post(std::move(call));
    else
        call();
}

std::shared_ptr<TFFEncoder::Task> TFFEncoder::NextTask(Run& run) {
    std::lock_guard<std::mutex> lock(m_mutex);
    while (run.next < run.queue.size()) {
        std::shared_ptr<Task> task = run.queue[run.next++];
        if (task->state == TaskState::Waiting) {
            task->state = TaskState::Running;
            return task;
        }
    }
    return nullptr;
}

void TFFEncoder::Worker(std::shared_ptr<Run> run) {
    t_workerOf = this;
    CLocaleScope locale;
    while (std::shared_ptr<Task> task = NextTask(*run)) {
        if (run->cancel.load()) {
            EndTask(*run, *task, false, Transcode::kCancelled);
            continue;
        }
        ThreadPriority::ApplyToCurrentThread(run->handlers.priority);
        RunTask(*task, *run);
    }
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = --run->activeWorkers == 0;
    }
    if (last)
        EndRun(run);
}

void TFFEncoder::EndTask(Run& run, Task& task, bool ok, const std::string& error) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        task.state = TaskState::Done;
    }
    TTerminateInfo info;
    info.TaskIndex = task.index;
    info.Finished = ok;
    info.Exception = !ok && error != Transcode::kCancelled;
    info.ErrorMessage = ok ? std::string() : error;
    if (!run.handlers.terminate)
        return;
    try {
        Post(run, [f = run.handlers.terminate, info] { f(info); });
    } catch (...) {
        // A handler run here (no dispatcher) that throws: the task has ended all the same.
    }
}

// The end of the queue is posted before the queue stops counting as working, so that a Start
// that succeeds can never be followed by the previous run's end.
void TFFEncoder::EndRun(const std::shared_ptr<Run>& run) {
    TTerminateInfo info;
    info.TaskIndex = -1;
    info.Finished = !run->cancel.load();
    std::function<void()> call;
    if (run->handlers.terminate)
        call = [f = run->handlers.terminate, info] { f(info); };
    std::unique_lock<std::mutex> lock(m_mutex);
    if (run->dispatcher) {
        // Posting never runs the call here, so holding the lock is safe.
        if (call)
            run->dispatcher->Post(std::move(call));
    } else if (call) {
        // The handler runs on this worker: for it alone the queue has ended, so that it may
        // start the next run; other threads see the queue working until it returns.
        m_endingThread = std::this_thread::get_id();
        lock.unlock();
        try {
            call();
        } catch (...) {
        }
        lock.lock();
        if (m_endingThread == std::this_thread::get_id())
            m_endingThread = {};
    }
    if (m_run == run)
        m_working = false;
    lock.unlock();
    m_ended.notify_all();
}

void TFFEncoder::RunTask(Task& task, Run& run) {
    std::string error;
    bool ok = false;
    std::string outputPath;
    {
        HandlerFault::Scope faults;
        try {
            ok = Convert(task, run, outputPath, error);
        } catch (...) {
            // A handler called by the conversion (progress without a dispatcher, a hook)
            // threw: the conversion's objects are gone, and with them its unfinished output.
            ok = false;
            error = "the conversion stopped on an exception: " + HandlerFault::CurrentText();
        }
        if (faults.Failed()) {
            if (ok) {
                // libav went on after the handler's failure: what it wrote cannot be trusted.
                std::error_code ec;
                std::filesystem::remove(outputPath, ec);
                error = faults.Reason();
            } else if (error.find(faults.Reason()) == std::string::npos) {
                error += " (" + faults.Reason() + ")";
            }
            ok = false;
        }
    }
    EndTask(run, task, ok, error);
}

bool TFFEncoder::Convert(Task& task, Run& run, std::string& outputPath, std::string& error) {
    const int index = task.index;
    std::vector<TranscodeInput> inputs;
    OutputSettings settings;
    TOutputOptions output;
    bool hasOutput = false;
    const AdapterRegistry* registry = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        inputs = std::move(task.inputs); // a task runs once; its opened inputs close with the run
        settings = task.settings;
        output = task.output;
        hasOutput = task.hasOutput;
        registry = m_registry;
    }
    if (!hasOutput) {
        error = "task " + std::to_string(index) + " has no output";
        return false;
    }
    outputPath = output.FileName;
    // A slow source (an adapter with no data yet) must give way to Stop while it opens too.
    for (TranscodeInput& input : inputs)
        input.location.cancel = &run.cancel;
    const RunHandlers& h = run.handlers;
    auto progress = [&run, index](const TranscodeProgress& p) {
        if (!run.handlers.progress)
            return;
        TProgressInfo info;
        info.TaskIndex = index;
        info.FPS = p.fps;
        info.CurrentDuration = p.current;
        info.TotalDuration = p.total;
        info.FrameCount = p.frames;
        info.OutputBytes = p.bytes;
        Post(run, [f = run.handlers.progress, info] { f(info); });
    };
    if (output.Join) {
        JoinInputs join(std::move(inputs), output.FileName, settings, registry, &run.cancel);
        join.OnProgress = progress;
        join.ProgressIntervalMs = h.progressInterval;
        return join.Run(error);
    }
    TranscodeJob job;
    job.taskIndex = index;
    job.inputs = std::move(inputs);
    job.outputPath = output.FileName;
    job.output = settings;
    job.registry = registry;
    job.cancel = &run.cancel;
    job.progressIntervalMs = h.progressInterval;
    job.previewIntervalMs = h.progressInterval;
    TranscodeCallbacks cb = Callbacks(run, index, output);
    cb.progress = progress;
    Transcode transcode(std::move(job), std::move(cb));
    return transcode.Run(error);
}

TranscodeCallbacks TFFEncoder::Callbacks(Run& run, int index, const TOutputOptions& output) {
    const RunHandlers& h = run.handlers;
    TranscodeCallbacks cb;
    if (output.VideoInputHook && h.inputHook) {
        cb.videoInputHook = [this, &h](THookInfo& info) {
            std::lock_guard<std::mutex> lock(m_hookMutex);
            h.inputHook(info);
        };
        if (h.inputArea)
            cb.videoInputArea = [this, &h](const THookInfo& info) {
                std::lock_guard<std::mutex> lock(m_hookMutex);
                return h.inputArea(info);
            };
    }
    if (output.VideoOutputHook && h.outputHook) {
        cb.videoOutputHook = [this, &h](THookInfo& info) {
            std::lock_guard<std::mutex> lock(m_hookMutex);
            h.outputHook(info);
        };
    }
    if (h.preview && m_preview.load()) {
        cb.preview = [this, &run, index](const TBitmap& bitmap, int64_t pts) {
            if (!m_preview.load())
                return;
            auto info = std::make_shared<TPreviewInfo>();
            info->TaskIndex = index;
            info->PTS = pts;
            info->Pixels.resize(size_t(bitmap.Stride) * bitmap.Height);
            std::memcpy(info->Pixels.data(), bitmap.Bits, info->Pixels.size());
            info->Bitmap = bitmap;
            info->Bitmap.Bits = info->Pixels.data();
            Post(run, [f = run.handlers.preview, info] { f(*info); });
        };
    }
    return cb;
}

} // namespace quavix::engine
