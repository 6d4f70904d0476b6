#pragma once

class Form1;
class Form9;
class FileSystemObject;

// The folder dialog of the window, created on first use with the window as owner.
Form9& folderDialog(Form1& form);

// The window's file-system object; throws PlatformError when start-up has not made one.
FileSystemObject& fileSystem(Form1& form);
