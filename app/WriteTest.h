#pragma once
// Start-up proof that the home directory takes new files: test.tmp is made,
// one byte written, closed and removed.

// Raises XError "Unable to access directory %s for writing." with the home
// directory when that fails.  test.tmp never stays behind and is never
// opened through a link.
void CheckHomeWritable();
