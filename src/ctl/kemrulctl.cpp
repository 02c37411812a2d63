// Command-line transactions against a unit; filled in with the engine's front end.
int main() { return 0; }
