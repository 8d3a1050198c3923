// The repform command line.
int main() { return 0; }
