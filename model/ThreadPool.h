#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A small pool of worker threads shared by the solver's kernels and the sweep. Idle workers sleep on a
// condition variable: a pool that spins would collapse as soon as another process holds one of the cores.
class CThreadPool {
public:
    // `threads` counts the calling thread too: a pool of 1 has no workers and runs everything inline.
    explicit CThreadPool(unsigned threads);
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // Threads that take part in a Run (workers plus the caller).
    unsigned Size() const { return m_nThreads; }

    // Calls body(part) once for every part in [0, parts). Part 0 runs on the calling thread, the others
    // on whichever thread is free first (the caller too, once its own part is done). Returns when every
    // part has finished and rethrows the first exception a part threw. A Run started from inside a part,
    // or while another thread is running the pool, calls every part on the caller, in order, so that
    // the pool is never oversubscribed and never deadlocks.
    void Run(unsigned parts, const std::function<void(unsigned)>& body);

    // Whether the calling thread is inside a Run of some pool (a worker or a caller between its parts).
    static bool InsideRun();

private:
    void WorkerLoop();
    void RunInline(unsigned parts, const std::function<void(unsigned)>& body);
    // Takes the next unclaimed part of the current job; false when none is left. m_Mutex is held.
    bool ClaimLocked(unsigned& part);
    void Finish(std::exception_ptr error);

    unsigned m_nThreads;
    std::mutex m_RunMutex; // one Run at a time uses the workers
    std::mutex m_Mutex;
    std::condition_variable m_WorkCv;
    std::condition_variable m_DoneCv;
    const std::function<void(unsigned)>* m_pBody = nullptr;
    unsigned m_nParts = 0;
    unsigned m_nNext = 0;
    unsigned m_nPending = 0;
    std::uint64_t m_nGeneration = 0;
    bool m_bStop = false;
    std::exception_ptr m_Error;
    std::vector<std::thread> m_Workers;
};

// The pool of the program, sized to the machine's hardware threads; created on first use.
CThreadPool& SharedThreadPool();
