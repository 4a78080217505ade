// The course data the app keeps for this page: video positions, event metadata.
