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
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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

    void SetDispatcher(IEventDispatcher* dispatcher) { m_dispatcher = dispatcher; }
    void SetRegistry(const AdapterRegistry* registry) { m_registry = registry; }

    // Removes every task that is not converting; numbering starts at 0 again once none is.
    void ClearTasks();
    // Tasks waiting or converting.
    int GetTasksCount() const;
    // Removes a waiting task; its number is not given again.
    bool RemoveTask(int taskIndex);

    // A path, "memory:<n>:<data>" or "waveinput:<n>" (with "-f waveinput"), with input options.
    // The task number (≥ 0), or -1 with LastErrMsg.
    int AddTask(const std::string& fileName, const std::string& inputOptions = {});
    // A further input of a task: its number among the task's inputs, or -1.
    int AddInput(int taskIndex, const std::string& fileName, const std::string& inputOptions = {});
    // 0, or -1 with LastErrMsg.
    int SetOutput(int taskIndex, const TOutputOptions& options);

    // Converts every waiting task, at most threadCount at once. False when already working or
    // when no task waits.
    bool Start(int threadCount);
    // Cancels every conversion and waits for the workers; tasks that did not finish report
    // Finished false.
    void Stop();
    bool Working() const { return m_working.load(); }

    TThreadPriority ThreadPriority = TThreadPriority::Normal;
    int ProgressInterval = 1000; // milliseconds between OnProgress calls of a task
    void SetPreviewBitmap(bool on) { m_preview.store(on); }
    bool PreviewBitmap() const { return m_preview.load(); }

    const std::string& LastErrMsg() const { return m_lastErrMsg; }

    // Main-thread events (through the dispatcher).
    std::function<void(const TProgressInfo&)> OnProgress;
    std::function<void(const TTerminateInfo&)> OnTerminate;
    std::function<void(const TPreviewInfo&)> OnPreviewBitmap;
    // Worker-thread events, one at a time under the engine's hook lock.
    std::function<void(THookInfo&)> OnVideoInputHook;
    std::function<void(THookInfo&)> OnVideoOutputHook;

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
        TThreadPriority priority = TThreadPriority::Normal;
        int progressInterval = 1000;
    };

    int Fail(std::string message);
    bool MakeInput(const std::string& fileName, const std::string& options, TranscodeInput& input,
                   double* frameRateHint);
    void Worker(std::shared_ptr<RunHandlers> handlers);
    void RunTask(Task& task, const RunHandlers& handlers);
    void Post(std::function<void()> call);
    void JoinWorkers();

    const AdapterRegistry* m_registry;
    IEventDispatcher* m_dispatcher;
    mutable std::mutex m_mutex; // tasks and the run queue
    std::map<int, std::shared_ptr<Task>> m_tasks;
    std::vector<std::shared_ptr<Task>> m_queue;
    size_t m_queueNext = 0;
    int m_nextIndex = 0;
    int m_activeWorkers = 0;
    std::vector<std::thread> m_workers;
    std::atomic<bool> m_working{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_preview{true};
    std::mutex m_hookMutex;
    std::string m_lastErrMsg;
};

} // namespace quavix::engine
