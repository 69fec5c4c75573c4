#pragma once
// The encoder queue: tasks (inputs with their options and an output), worker threads that
// convert at most Start(n) tasks at once and the rest in order, events handed to the
// program's main thread through its dispatcher, and the frame hooks, which run on the worker
// threads one at a time across all tasks. Errors are answered as values with the reason in
// LastErrMsg.
#include "engine/EncoderEvents.h"
#include "engine/IEventDispatcher.h"
#include "engine/OptionText.h"
#include "engine/Transcode.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quavix::engine {

class AdapterRegistry;

class TFFEncoder {
public:
    // registry resolves "memory:" and "waveinput:" inputs and must outlive the encoder. Without
    // a dispatcher the events run on the worker threads.
    explicit TFFEncoder(const AdapterRegistry* registry = nullptr,
                        IEventDispatcher* dispatcher = nullptr);
    ~TFFEncoder();
    TFFEncoder(const TFFEncoder&) = delete;
    TFFEncoder& operator=(const TFFEncoder&) = delete;

    // Take effect for the next Start (and the registry for the next AddTask).
    void SetDispatcher(IEventDispatcher* dispatcher);
    void SetRegistry(const AdapterRegistry* registry);

    // Every call below may come from any thread.

    // Removes every task that is not converting; numbering starts at 0 again once none is.
    void ClearTasks();
    // Tasks waiting or converting.
    int GetTasksCount() const;
    // Removes a waiting task; its number is not given again.
    bool RemoveTask(int taskIndex);

    // A path, "memory:<n>:<data>" or "waveinput:<n>" (with "-f waveinput"), with input options.
    // Files and memory streams are opened and probed now, so that a missing, unreadable or
    // refused input is answered here; Stop cancels an open that waits on a slow source.
    // The task number (≥ 0), or -1 with LastErrMsg.
    int AddTask(const std::string& fileName, const std::string& inputOptions = {});
    // A further input of a task: its number among the task's inputs, or -1.
    int AddInput(int taskIndex, const std::string& fileName, const std::string& inputOptions = {});
    // 0, or -1 with LastErrMsg. With Join, options that a join cannot honour are refused.
    int SetOutput(int taskIndex, const TOutputOptions& options);

    // Converts every waiting task, at most threadCount at once. False when already working or
    // when no task waits. May be called from the end-of-queue handler to start the next run.
    bool Start(int threadCount);
    // Cancels every conversion and every open in progress and waits until the run has ended;
    // called by a handler on a worker (no dispatcher) it cancels without waiting. Tasks that
    // did not finish report Finished false.
    void Stop();
    // True from Start until the end-of-queue event has been posted; false inside that event's
    // handler, so that it may start again.
    bool Working() const;

    TThreadPriority ThreadPriority = TThreadPriority::Normal;
    int ProgressInterval = 1000; // milliseconds between OnProgress calls of a task
    void SetPreviewBitmap(bool on) { m_preview.store(on); }
    bool PreviewBitmap() const { return m_preview.load(); }

    // The reason of the latest failed call, of whichever thread made it.
    std::string LastErrMsg() const;

    // Main-thread events (through the dispatcher). Read by Start: set them before it.
    std::function<void(const TProgressInfo&)> OnProgress;
    std::function<void(const TTerminateInfo&)> OnTerminate;
    std::function<void(const TPreviewInfo&)> OnPreviewBitmap;
    // Worker-thread events, one at a time under the engine's hook lock.
    std::function<void(THookInfo&)> OnVideoInputHook;
    std::function<void(THookInfo&)> OnVideoOutputHook;
    // Asked before each input-hook frame (TaskIndex, PTS, FrameWidth, FrameHeight set): the
    // part of the picture the hook will draw on. An empty answer lets the frame pass
    // untouched; otherwise only that part goes to the hook as BGRA and back, and the frames
    // stay in their own pixel format. Without it the hook gets every whole frame in BGRA.
    std::function<THookArea(const THookInfo&)> OnVideoInputArea;

private:
    enum class TaskState { Waiting, Running, Done };
    struct Task {
        int index = 0;
        std::vector<TranscodeInput> inputs;
        bool hasOutput = false;
        TOutputOptions output;
        OutputSettings settings;
        double frameRateHint = 0;
        TaskState state = TaskState::Waiting;
    };
    struct RunHandlers {
        std::function<void(const TProgressInfo&)> progress;
        std::function<void(const TTerminateInfo&)> terminate;
        std::function<void(const TPreviewInfo&)> preview;
        std::function<void(THookInfo&)> inputHook;
        std::function<void(THookInfo&)> outputHook;
        std::function<THookArea(const THookInfo&)> inputArea;
        TThreadPriority priority = TThreadPriority::Normal;
        int progressInterval = 1000;
    };
    // One Start: its handlers, its queue and its own cancel flag, kept alive by its workers.
    struct Run {
        RunHandlers handlers;
        IEventDispatcher* dispatcher = nullptr;
        std::atomic<bool> cancel{false};
        std::vector<std::shared_ptr<Task>> queue; // under m_mutex, as next and activeWorkers
        size_t next = 0;
        int activeWorkers = 0;
    };

    int Fail(std::string message);
    bool MakeInput(const std::string& fileName, const std::string& options, TranscodeInput& input,
                   double* frameRateHint);
    bool Probe(const InputSpec& location, double* frameRateHint,
               std::shared_ptr<InputFile>* keep = nullptr);
    std::shared_ptr<Task> WaitingTask(int taskIndex);
    std::shared_ptr<Task> NextTask(Run& run);
    void Worker(std::shared_ptr<Run> run);
    void RunTask(Task& task, Run& run);
    bool Convert(Task& task, Run& run, std::string& outputPath, std::string& error);
    TranscodeCallbacks Callbacks(Run& run, int index, const TOutputOptions& output);
    void EndTask(Run& run, Task& task, bool ok, const std::string& error);
    void EndRun(const std::shared_ptr<Run>& run);
    // Hands an event to the run's dispatcher, or runs it here without one.
    static void Post(const Run& run, std::function<void()> call);
    // Under m_mutex: the worker threads but the calling one, which cannot join itself.
    std::vector<std::thread> TakeWorkersExceptCaller();

    mutable std::mutex m_mutex; // everything below but the atomics
    const AdapterRegistry* m_registry;
    IEventDispatcher* m_dispatcher;
    std::map<int, std::shared_ptr<Task>> m_tasks;
    int m_nextIndex = 0;
    std::shared_ptr<Run> m_run; // the latest run
    bool m_working = false;
    // The thread delivering the end of the queue without a dispatcher: for it the queue has
    // ended (Start is allowed) while other threads still see it working.
    std::thread::id m_endingThread;
    std::condition_variable m_ended;
    std::vector<std::thread> m_workers;
    std::set<std::atomic<bool>*> m_opening; // cancel flags of the opens in progress
    std::string m_lastErrMsg;
    std::atomic<bool> m_preview{true};
    std::mutex m_hookMutex;
};

} // namespace quavix::engine
