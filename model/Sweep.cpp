#include "Project.h"

#include "MessageSink.h"
#include "SolverKernel.h"
#include "SweepRestore.h"
#include "SweepSchedule.h"
#include "SweepSequential.h"
#include "ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The steps of a sweep are independent solves: the element values of every step follow from the
// settings alone, and so does each step's rate matrix. The steps are therefore solved ahead on the pool,
// while the calling thread walks through them in order and does everything else exactly as the
// one-step-after-another sweep does: it sets the elements, takes the step's probabilities and flags
// into the model, evaluates the characteristics, writes the table, reports progress and stops at the
// first failure. The table, the exceptions and the final state of the project are those of the
// sequential sweep (sweep::RunSequential), bit for bit. Where one solve already takes the whole pool the
// steps are solved one after another instead, each on all threads (sweep::ConcurrentSteps), so that a
// large sweep holds one step's working matrices at a time; they are given back when the sweep ends.
namespace {

// Systems below this size are solved one per thread; larger ones use the threads inside each solve
// unless there are enough steps to keep every thread busy.
constexpr std::uint16_t kSmallSystem = 400;
// Steps solved at once each hold a formed rate matrix and the working storage of one solve by the
// sweep's method (solver::SolveBytes); together they stay within this.
constexpr std::size_t kConcurrentBudget = std::size_t{64} << 20;

std::function<void()> g_BeforeClaim;
std::function<void(unsigned)> g_BeforeSolve;
std::size_t g_nBudget = kConcurrentBudget;

// Gives back the working storage of a sweep when it ends: the calling thread's kernel workspace (the
// threads that solved steps free theirs as they finish), and the freed pages the allocator would
// otherwise keep for later.
class CSweepMemory {
public:
    // What the calling thread kept from solves before the sweep is given back first, so that the
    // sweep's steps alone weigh against its budget.
    CSweepMemory() { solver::ReleaseWorkspace(); }
    CSweepMemory(const CSweepMemory&) = delete;
    CSweepMemory& operator=(const CSweepMemory&) = delete;
    ~CSweepMemory() {
        solver::ReleaseWorkspace();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
};

struct SStepResult {
    std::uint8_t m_nCode = 0;
    solver::SSolveNote m_Note;
    std::exception_ptr m_Error; // what the step's solve threw
    bool m_bDone = false;       // guarded by the pipeline's mutex
};

// What the steps are solved from: the model's matrices, the cells tied to elements, and the element
// values of every step.
struct SSweepInput {
    std::uint16_t m_nSize = 0;
    std::size_t m_nElements = 0;
    const float* m_pRates = nullptr;
    const float* m_pCoefficients = nullptr;
    std::vector<std::uint32_t> m_TiedCells;
    std::vector<std::int32_t> m_Ties;
    std::vector<float> m_StepValues; // steps x elements, then the closing solve's element values
};

// Forms step s's rate matrix exactly as CModel::UpdateMatrix does: tied cells take their element's
// value, then the diagonal is formed.
void FormRates(const SSweepInput& input, unsigned s, float* rates) {
    const std::size_t n = input.m_nSize;
    std::memcpy(rates, input.m_pRates, n * n * sizeof(float));
    const float* values = input.m_StepValues.data() + std::size_t(s) * input.m_nElements;
    for (std::size_t t = 0; t < input.m_TiedCells.size(); ++t)
        rates[input.m_TiedCells[t]] = values[input.m_Ties[t]];
    FormDiagonal(rates, input.m_pCoefficients, input.m_nSize);
}

} // namespace

namespace sweep {

std::size_t StepBytes(std::uint16_t n, solver::EMethod method) {
    return std::size_t(n) * n * sizeof(float) + solver::SolveBytes(n, method);
}

unsigned ConcurrentSteps(std::uint16_t n, std::uint16_t steps, unsigned poolSize, solver::EMethod method) {
    if (solver::AutoThreads(n, poolSize) >= poolSize || (n >= kSmallSystem && steps < poolSize))
        return 1;
    const std::size_t affordable = std::max<std::size_t>(1, g_nBudget / StepBytes(n, method));
    return static_cast<unsigned>(std::min<std::size_t>({poolSize, std::size_t(steps) + 1, affordable}));
}

void SetBeforeClaimHook(std::function<void()> hook) {
    g_BeforeClaim = std::move(hook);
}

void SetBeforeSolveHook(std::function<void(unsigned)> hook) {
    g_BeforeSolve = std::move(hook);
}

void SetConcurrentBudget(std::size_t bytes) {
    g_nBudget = bytes != 0 ? bytes : kConcurrentBudget;
}

} // namespace sweep

const CVarResults* CProject::RunSweep(const CSweepControl* control) {
    m_SweepInputs = stale::Stamp(stale::SweepInputs(*this));
    CSweepMemory memory;
    CModel& model = GetModel();
    const std::uint16_t n = model.GetSize();
    const std::uint16_t steps = m_nSteps;
    const std::size_t elements = model.m_Elements.size();
    // A tie past the end of the element list makes every solve fail part-way through UpdateMatrix; the
    // sequential sweep keeps exactly what that leaves behind.
    for (const std::int32_t tie : model.m_pCellElement)
        if (tie != -1 && !model.GetElement(tie))
            return sweep::RunSequential(*this, control);
    if (!m_pVarSettings || steps < 2)
        return sweep::RunSequential(*this, control);

    const bool withChars = m_bCharsComputed && m_nCharCount > 0;
    m_pVarResults.reset();
    SSweepInput input;
    std::vector<float> probabilities;
    std::vector<SStepResult> results;
    std::vector<float> before;
    sweep::SPreparedSolve closing;
    try {
        m_pVarResults = std::make_unique<CVarResults>(DerivedVarRows(), steps);
        m_pVarResults->m_nComputedSteps = 0;
        input.m_StepValues.resize((std::size_t(steps) + 1) * elements);
        before.resize(elements);
        probabilities.resize(std::size_t(steps) * n);
        results.resize(steps);
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }

    sweep::CSweepRestore restore(*this);
    const std::vector<CVarSetting>& settings = *m_pVarSettings;
    // Every step's element values, by the setters themselves: a refused value keeps the previous one.
    // After the last step come the values the closing solve of a completed sweep restores. Then the
    // elements go back to their values from before the sweep, where a sweep that ends before its first
    // step leaves them.
    for (std::size_t j = 0; j < elements; ++j)
        before[j] = model.m_Elements[j]->GetValue();
    for (unsigned s = 0; s <= steps; ++s) {
        for (std::size_t j = 0; j < settings.size(); ++j)
            if (CElement* element = model.GetElement(static_cast<std::int32_t>(j)))
                element->SetValue(s < steps ? SweepValue(settings[j], s) : settings[j].m_fSaved);
        for (std::size_t j = 0; j < elements; ++j)
            input.m_StepValues[s * elements + j] = model.m_Elements[j]->GetValue();
    }
    for (std::size_t j = 0; j < elements; ++j)
        model.m_Elements[j]->SetValue(before[j]);
    input.m_nSize = n;
    input.m_nElements = elements;
    input.m_pRates = model.m_pRates.data();
    input.m_pCoefficients = model.m_pCoefficients.data();
    for (std::size_t cell = 0; cell < model.m_pCellElement.size(); ++cell) {
        if (model.m_pCellElement[cell] != -1) {
            input.m_TiedCells.push_back(static_cast<std::uint32_t>(cell));
            input.m_Ties.push_back(model.m_pCellElement[cell]);
        }
    }

    CThreadPool& pool = SharedThreadPool();
    const unsigned solvers = sweep::ConcurrentSteps(n, steps, pool.Size(), model.m_eSolveMethod);
    // With threads to spare the closing solve is one more task, taken after the last step, instead of
    // a solve on the calling thread after everything else.
    const unsigned tasks = solvers > 1 ? steps + 1u : steps;
    if (tasks > steps) {
        try {
            closing.m_Rates.resize(std::size_t(n) * n);
            closing.m_Probabilities.resize(n);
        } catch (const std::bad_alloc&) {
            FailOutOfMemory();
        }
        restore.SetPrepared(&closing);
    }
    const std::atomic<bool>* cancel = control ? control->m_pCancel : nullptr;
    solver::SKernelOptions options;
    options.m_nThreads = solvers > 1 ? 1 : 0;
    options.m_pCancel = cancel;
    options.m_eMethod = model.m_eSolveMethod;

    std::atomic<unsigned> nextStep{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable stepDone;
    // `rates` is the calling thread's formed matrix, kept from one of its steps to the next.
    const auto solveStep = [&](unsigned s, std::vector<float>& rates) {
        std::uint8_t code = solver::kSolveCancelled;
        solver::SSolveNote note;
        std::exception_ptr error;
        try {
            if (g_BeforeSolve)
                g_BeforeSolve(s);
            rates.resize(std::size_t(n) * n);
            FormRates(input, s, rates.data());
            code = solver::SolveFormed(options, rates.data(), input.m_pCoefficients, n,
                                       probabilities.data() + std::size_t(s) * n, &note);
        } catch (const std::bad_alloc&) {
            FailOutOfMemory();
        } catch (...) {
            // The step is done all the same, with its failure: the walk ends the sweep there.
            error = std::current_exception();
            stop = true;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            results[s].m_nCode = code;
            results[s].m_Note = note;
            results[s].m_Error = error;
            results[s].m_bDone = true;
        }
        stepDone.notify_all();
    };
    const auto solveClosing = [&]() {
        try {
            FormRates(input, steps, closing.m_Rates.data());
            closing.m_nCode = solver::SolveFormed(options, closing.m_Rates.data(), input.m_pCoefficients, n,
                                                  closing.m_Probabilities.data(), &closing.m_Note);
            closing.m_bReady = true;
        } catch (...) {
            // Short of memory or failing otherwise, the closing solve is left to the calling thread.
        }
    };
    // Takes the next unsolved step; false when every step is taken or the sweep is over.
    const auto solveNext = [&](std::vector<float>& rates) {
        if (stop.load() || (cancel && cancel->load()))
            return false;
        const unsigned s = nextStep.fetch_add(1);
        if (s >= tasks)
            return false;
        if (s == steps)
            solveClosing();
        else
            solveStep(s, rates);
        return true;
    };

    const CVarResults* outcome = nullptr;
    const auto walk = [&]() {
        // Whatever way the walk ends, the solvers stop taking steps.
        struct CStopGuard {
            std::atomic<bool>& m_Stop;
            ~CStopGuard() { m_Stop = true; }
        } stopGuard{stop};
        CVarResults& table = *m_pVarResults;
        std::vector<float> rates;
        for (unsigned s = 0; s < steps; ++s) {
            if (cancel && cancel->load())
                return;
            // Step s is solved by whoever takes it: a thread that took it always finishes it (a cancel
            // only makes it quick), so waiting for it is safe. A step nobody has taken is never waited
            // for: after a cancel nobody takes it, so the walk stops instead; otherwise the walk takes
            // the next step itself (it may be a later one, when another thread just took step s).
            for (;;) {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    if (results[s].m_bDone)
                        break;
                    if (nextStep.load() > s) {
                        stepDone.wait(lock, [&] { return results[s].m_bDone; });
                        break;
                    }
                }
                if (cancel && cancel->load())
                    return;
                if (g_BeforeClaim)
                    g_BeforeClaim();
                solveNext(rates);
            }
            if (results[s].m_Error)
                std::rethrow_exception(results[s].m_Error);
            const std::uint8_t code = results[s].m_nCode;
            if (code == solver::kSolveCancelled)
                return;
            for (std::size_t j = 0; j < elements; ++j)
                model.m_Elements[j]->SetValue(input.m_StepValues[s * elements + j]);
            const float* p = probabilities.data() + std::size_t(s) * n;
            // The model as the step's own Solve leaves it.
            model.m_pProbabilities.assign(p, p + n);
            model.m_SolveNote = results[s].m_Note;
            model.m_bAbsorbingRefused = code == SOLVE_ZERO_DIAGONAL;
            if (code == SOLVE_ZERO_DIAGONAL)
                model.m_bMatrixEntered = false;
            if (code != SOLVE_OK)
                return;
            model.m_bSolved = true;
            if (results[s].m_Note.m_bReplaced)
                ++table.m_nAccurateSteps;
            for (unsigned k = 0; k < n; ++k)
                table.At(k, s) = p[k];
            if (withChars && !sweep::RecordStepCharacteristics(*this, table, n, s))
                return;
            table.m_nComputedSteps = static_cast<std::uint16_t>(s + 1);
            if (control && control->m_OnProgress)
                control->m_OnProgress(s + 1, steps);
        }
        outcome = m_pVarResults.get();
    };

    if (solvers <= 1) {
        walk();
    } else {
        pool.Run(solvers, [&](unsigned part) {
            if (part == 0) {
                walk();
                return;
            }
            std::vector<float> rates;
            while (solveNext(rates)) {
            }
            solver::ReleaseWorkspace();
        });
    }
    return outcome;
}
