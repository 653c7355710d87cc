#pragma once
// One run of CSignController::EntryPlotDataToDB. Read this before the code.
//
// Steps:
//   1. Reset    the controller's lists and its memory of uploaded files.
//   2. Check    the job-number buffer, the session, the plot kind and counter, the
//               server's upload folder (handed to the session) and the matrix. A
//               failure here writes nothing and lists nothing. An empty distribution
//               or drawing list ends the run with success at once.
//   3. Start    tell the observer the flag, the range (drawings + 1) x departments and
//               the wait cursor.
//   4. Headers  the first department's header is inserted alone (its server time becomes
//               the job's entry time); the others and every look-up go in one
//               transaction. Each department's header ObjectID comes back under its
//               index; the first department keeps the ObjectID its own insert returned.
//   5. Departments, one after the other:
//        - the cover sheet's file row, when the header kept one and the department
//          has copies;
//        - per drawing its file row; every FileTransferNum drawings (and after the
//          last) the batch is flushed:
//            a. file rows in one transaction -> ObjectID per drawing index;
//            b. detail step: numbered detail rows (none for zero copies: a warning),
//               uploads of local files once per run, then the file paths in one
//               transaction and the details in one transaction;
//            c. option step: size, rotation, stamp and finishing rows of each detail.
//          Every drawing and detail the batch should have produced is checked off
//          against the answers; whatever is missing is an error.
//      A failure of one department or drawing is listed and the run goes on, so that
//      the list names everything that went wrong.
//   6. Commit   only a whole job: with an empty error list the details become waiting
//               and the headers receive the job number, which is checked on the server.
//   7. Clean    a job that is not whole or whose commit failed loses every row the run
//               wrote (files, cover-sheet files, details, options, headers), and the
//               run fails: no job number ever marks a job with missing parts.
//   8. End      the wait cursor ends; the result is 0 (stamped) or 1.
//
// State of a run (ObjectIDs it learned, to stamp or remove): header per department
// (0 unvisited, -1 being built or failed), drawing files, cover-sheet files, details
// (cover sheets included), the first header, the highest drawing file ObjectID (later
// look-ups skip the rows this run already took), the current department's printers.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "registration/RunProgress.h"

class CRequest;
class CSignController;
class GfxNode;
class GfxNodeEx;

namespace jobcore_registration {

class RegistrationRun {
public:
    RegistrationRun(CSignController& controller, const char* scheduleTime, twplatform::ProgressObserver* observer);

    int Run(std::string* jobNumber);

private:
    // The parts of the plot matrix the run works from.
    struct Matrix {
        const GfxNode* distributionList = nullptr;
        const GfxNode* originalDepartment = nullptr;
        const GfxNode* drawingList = nullptr;
    };
    // What one flushed batch should come back with (drawing indexes; -1 the cover sheet).
    using ExpectedIndexes = std::set<long>;
    class IndexedDrawings;

    int Steps_(std::string* jobNumber);
    // 0 when the run may go on; 1 after a failure; -1 when there is nothing to register.
    int CheckPreconditions_(std::string* jobNumber, Matrix& matrix);
    std::unique_ptr<GfxNodeEx> EntryHeaderTableDB_(const Matrix& matrix);
    // 0, or 1 when the run must stop.
    int EntryDepartment_(const Matrix& matrix, const GfxNode& headerAnswer, int index);
    // The header ObjectID of a header look-up record (the first header: our own insert's).
    long HeaderIdOf_(const GfxNode& record) const;
    int EntryCoverSheetFile_(GfxNode& batch, ExpectedIndexes& expected);
    void FlushDrawings_(const Matrix& matrix, const GfxNode& department, const GfxNode& originalDepartment, long header,
                        GfxNode& batch, const ExpectedIndexes& expected);
    std::unique_ptr<GfxNodeEx> EntryDetailTableDB_(const GfxNode& fileAnswer, long header, const GfxNode& department,
                                                   const GfxNode& drawingList, const ExpectedIndexes& expectedFiles,
                                                   ExpectedIndexes& expectedDetails);
    void EntrySizeOptionAndAfterProcTableDB_(const GfxNode& detailAnswer, const GfxNode& department,
                                             const GfxNode& originalDepartment, const ExpectedIndexes& expected);
    long GetTotalCopiesInDepartment_(const GfxNode& department);
    int Commit_(std::string* jobNumber);
    void CleanUp_();
    // Fails the run with text (set, logged, listed when `listed`), cleans up and ends.
    int Stop_(const std::string& text, bool listed);

    void AddError_(const std::string& text);
    void AddWarning_(const std::string& text);

    CSignController& m_controller;
    CRequest* m_request = nullptr;
    const char* m_scheduleTime;
    RunProgress m_progress;
    int m_flag = 0;

    std::vector<long> m_headerIds;
    std::vector<long> m_learnedHeaderIds;  // every header the run wrote, to remove on failure
    long m_firstHeaderIndex = -1;
    long m_firstHeaderId = 0;
    std::vector<long> m_fileIds;
    std::vector<long> m_coverFileIds;
    std::vector<long> m_detailIds;
    long m_highestFileId = -1;
    long m_printer1 = -1;
    long m_printer2 = -1;
    std::string m_distFileFolder;
};

}  // namespace jobcore_registration
