// The tour's quiz over assessment 11007: its questions come from the back end (init), an attempt
// is started, each question shown and answered is reported, the submission shows the score and
// the course's completion, and the place in the quiz is kept on the server (asset state).
(function () {
    "use strict";

    var assessmentID = "11007";
    var quiz = {
        questions: [],
        answers: {},
        attempt: 1,
        restored: null,
        attemptStarted: false,

        init: function () {
            chapter.send("/zova/init/", {
                functionname: "initAssessments", successCallback: "quiz.loaded", failureCallback: "quiz.failed",
                identifier: chapter.identifier(), showAnswers: false
            });
        },
        loaded: function (identifier, assessments) {
            var entry = assessments && assessments[assessmentID];
            var groups = entry && entry.assessment && entry.assessment.questions;
            var list = groups && groups[0] && groups[0].questionBeanList;
            if (!list || !list.length) {
                chapter.show("quiz-state", "No questions");
                chapter.log("Init (" + identifier + "): no questions for " + assessmentID);
                return;
            }
            quiz.questions = list;
            chapter.show("quiz-state", list.length + " questions");
            chapter.log("Init (" + identifier + "): " + list.length + " questions");
            quiz.restore();
        },
        failed: function (identifier, assessment, code, message) {
            // Init's failure has the list of assessments where the others have one ID.
            document.body.dataset.quizFailure = String(code);
            chapter.show("quiz-state", "Failed (" + code + "): " + message);
            chapter.log("Failed (" + identifier + ", " + assessment + "): " + code + " " + message);
        },

        restore: function () {
            chapter.send("/zova/fetch/assessment/state", {
                stateType: "asset", successCallback: "quiz.restored", failureCallback: "quiz.notRestored",
                identifier: chapter.identifier()
            });
        },
        restored: function (identifier, asset, state) {
            quiz.restored = state;
            if (state && state.answers) quiz.answers = state.answers;
            chapter.show("saved", state && state.answers ? Object.keys(state.answers).length + " answers" : "None");
            chapter.log("State (" + identifier + "): " + JSON.stringify(state));
            if (!quiz.attemptStarted) quiz.start();
        },
        notRestored: function (identifier, asset, code) {
            chapter.log("No saved state (" + identifier + "): " + code);
            if (!quiz.attemptStarted) quiz.start();
        },

        start: function () {
            quiz.attemptStarted = true;
            chapter.send("/zova/start/assessment/", {
                type: "quiz", assessmentID: assessmentID, json: {},
                successCallback: "quiz.started", failureCallback: "quiz.failed", identifier: chapter.identifier()
            });
        },
        started: function (identifier, assessment, metadata) {
            document.body.dataset.quizStarted = "yes";
            chapter.log("Started (" + identifier + "): " + JSON.stringify(metadata));
            quiz.draw();
        },

        questionID: function (question, index) {
            var id = question.questionID !== undefined ? question.questionID : question.id;
            return id !== undefined ? String(id) : String(index + 1);
        },
        draw: function () {
            var box = chapter.element("questions");
            box.textContent = "";
            quiz.questions.forEach(function (question, index) {
                var id = quiz.questionID(question, index);
                var block = document.createElement("fieldset");
                block.id = "question-" + (index + 1);
                var legend = document.createElement("legend");
                legend.textContent = question.text || ("Question " + (index + 1));
                block.appendChild(legend);
                if (question.imageURL) {
                    var picture = document.createElement("img");
                    picture.src = question.imageURL;
                    picture.alt = "";
                    picture.className = "question-image";
                    block.appendChild(picture);
                }
                var choices = question.answers || question.options || question.choices || [];
                choices.forEach(function (choice, choiceIndex) {
                    var value = choice.answer !== undefined ? choice.answer
                        : choice.answerID !== undefined ? choice.answerID : choiceIndex + 1;
                    var label = document.createElement("label");
                    var input = document.createElement("input");
                    input.type = "radio";
                    input.name = "q" + id;
                    input.value = String(value);
                    input.checked = quiz.answers[id] === String(value);
                    input.addEventListener("change", function () { quiz.answer(id, String(value)); });
                    label.appendChild(input);
                    label.appendChild(document.createTextNode(" " + (choice.text || String(value))));
                    block.appendChild(label);
                });
                box.appendChild(block);
                quiz.shown(id);
            });
            chapter.element("submit-quiz").disabled = false;
        },
        shown: function (questionID) {
            chapter.send("/zova/assessment/display/question", {
                assessmentID: assessmentID, questionID: questionID, attempt: quiz.attempt,
                successCallback: "quiz.displayed", identifier: chapter.identifier()
            });
        },
        displayed: function (identifier, assessment) {
            chapter.log("Question shown (" + identifier + ") of " + assessment);
        },

        answer: function (questionID, value) {
            quiz.answers[questionID] = value;
            chapter.send("/zova/submit/assessment/answer", {
                type: "quiz", assessmentID: assessmentID,
                json: { answers: [{ questionID: questionID, answer: value }], auditId: assessmentID },
                successCallback: "quiz.answered", failureCallback: "quiz.failed", identifier: chapter.identifier()
            });
            quiz.save();
        },
        answered: function (identifier, assessment, reply) {
            document.body.dataset.answered = String(Object.keys(quiz.answers).length);
            chapter.log("Answered (" + identifier + "): " + JSON.stringify(reply));
        },

        save: function () {
            chapter.send("/zova/save/assessment/state", {
                stateType: "asset", json: { answers: quiz.answers },
                successCallback: "quiz.saved", failureCallback: "quiz.failed", identifier: chapter.identifier()
            });
        },
        saved: function (identifier, asset) {
            document.body.dataset.saved = asset;
            chapter.show("saved", Object.keys(quiz.answers).length + " answers");
            chapter.log("Saved (" + identifier + ") for " + asset);
        },

        submit: function () {
            var answers = Object.keys(quiz.answers).map(function (id) { return { questionID: id, answer: quiz.answers[id] }; });
            chapter.send("/zova/submit/assessment/", {
                type: "quiz", assessmentID: assessmentID, json: { answers: answers, auditId: assessmentID },
                successCallback: "quiz.submitted", failureCallback: "quiz.failed", identifier: chapter.identifier()
            });
        },
        submitted: function (identifier, assessment, reply) {
            var score = reply && reply.score !== undefined ? reply.score : "?";
            document.body.dataset.score = String(score);
            chapter.show("result", "Score " + score);
            chapter.log("Submitted (" + identifier + "): " + JSON.stringify(reply));
            chapter.element("ask-done").disabled = false;
        },

        askDone: function () {
            chapter.send("/zova/isAssetCompleted/", { successCallback: "quiz.doneAnswer", identifier: chapter.identifier() });
        },
        doneAnswer: function (identifier, completed) {
            chapter.show("done", completed === true ? "Completed" : "Not yet");
            chapter.log("Completed? (" + identifier + "): " + completed);
        }
    };
    window.quiz = quiz;

    chapter.element("submit-quiz").addEventListener("click", quiz.submit);
    chapter.element("ask-done").addEventListener("click", quiz.askDone);
    // The app asks quizzes to refresh when it comes back to the foreground.
    document.addEventListener("updateQuiz", function () { quiz.restore(); });
    document.addEventListener("timedQuizRemainingTimeUpdate", function (event) {
        chapter.log("Time left: " + JSON.stringify(event.detail));
    });
    window.shouldConfirmInteractivityDismissal = function () { return false; };
    chapter.whenReady(quiz.init);
})();
