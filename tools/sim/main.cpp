// Not built yet: replaced by the headless runner.
int main() { return 2; }
