// A harmless patch for trying the script patch runner in the in-house build: it only answers
// which build it ran in.
(function () {
    return "demo patch ran";
})();
