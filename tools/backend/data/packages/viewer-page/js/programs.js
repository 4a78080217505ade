// Joining and leaving the demo program, reward codes.
